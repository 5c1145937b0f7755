#pragma once
// Prepared graphics: clips built by class name from the JSON art files in assets/library/ (the format is described
// in assets/library/README.md). A clip class with code of its own derives from MovieClip and registers under its
// class name; the library then creates it through the registered factory, builds its children into it and calls
// onBuilt(), so that the class can find its parts by instance name.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"

namespace platform {

class BitmapData;
struct ChildDefinition;
struct ClipDefinition;

class Library {
public:
    using Factory = std::function<std::shared_ptr<MovieClip>()>;

    // Reads the *.json files of `folder` once each, a file when a class it defines is first asked for; an empty path
    // reads none. Pictures are found relative to the folder's parent, the assets folder.
    explicit Library(std::filesystem::path folder = defaultFolder());
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // $ORVANTA_ASSETS/library when that is set, else the assets folder of the source tree.
    static std::filesystem::path defaultFolder();
    const std::filesystem::path& folder() const { return folder_; }

    // A new instance of a named clip, with its children, frames and labels, standing on frame 1. Null, with a
    // debug trace, when the name is neither defined nor registered.
    std::shared_ptr<MovieClip> make(std::string_view className);
    // As above, as a given kind of clip; null with a trace when the clip is of another kind.
    template <typename T>
    std::shared_ptr<T> make(std::string_view className) {
        auto clip = make(className);
        if (!clip) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(clip);
        if (!typed) traceWrongKind(className);
        return typed;
    }

    // The bytes of the decoded pictures the library keeps for the clips it makes.
    std::size_t pictureBytes() const;

    // Whether `make` knows the name (a definition or a registered class).
    bool has(std::string_view className) const;
    // The names of every definition read, in order.
    std::vector<std::string> classNames() const;

    // Adds the definitions of one JSON text (an object of class name: definition). A definition replaces one of the
    // same name, with a trace. False, with a trace and nothing added, when the text is not such an object; faults
    // inside a definition are traced and cost only the faulty field or child.
    bool addDefinitions(std::string_view json, std::string_view sourceName);

    // Registers a clip class for every library in the process. A later registration of the name replaces it.
    static void registerClass(std::string className, Factory factory);
    template <typename T>
    static void registerClass(std::string className) {
        registerClass(std::move(className), [] { return std::make_shared<T>(); });
    }

private:
    enum class Role { AsDefined, Button };

    // The art files are listed, and their class names read off their top level, on first use; a file is parsed
    // only when one of its classes is asked for (or everything is), so that the first screen reads only its own.
    void ensureIndexed() const;
    void ensureLoaded() const;
    void loadFor(std::string_view className) const;
    void loadFile(std::size_t index) const;
    // `rank` orders the sources: a definition replaces one of the same name from a source of a lower rank only, so
    // that files read out of order resolve as if read in order.
    bool addDefinitionsFrom(std::string_view json, std::string_view sourceName, std::size_t rank) const;

    std::shared_ptr<MovieClip> instantiate(std::string_view className, Role role, std::string_view where);
    void buildClip(MovieClip& clip, const ClipDefinition& def, std::string_view where);
    std::shared_ptr<DisplayObject> buildChild(const ChildDefinition& child, std::string_view where);
    std::shared_ptr<BitmapData> picture(const ChildDefinition& child, std::string_view where);
    static void traceWrongKind(std::string_view className);

    std::filesystem::path folder_;
    struct ArtFile {
        std::filesystem::path path;
        bool loaded = false;
        std::vector<std::string> names;  // the definitions it added, in order
    };
    struct Definition {
        std::shared_ptr<const ClipDefinition> clip;
        std::size_t rank = 0;
    };
    mutable bool indexed_ = false;
    mutable std::vector<ArtFile> files_;  // in name order
    // The files whose top level names a class; files whose names could not be read plainly serve every class.
    mutable std::map<std::string, std::vector<std::size_t>, std::less<>> filesOf_;
    mutable std::vector<std::size_t> filesForAny_;
    mutable std::map<std::string, Definition, std::less<>> definitions_;
    mutable std::vector<std::string> addedOrder_;  // the names added by addDefinitions, after the files'
    mutable std::size_t nextAddedRank_ = 0;
    std::map<std::string, std::shared_ptr<BitmapData>, std::less<>> pictures_;  // decoded once per file
    std::vector<std::string> building_;                                         // classes being built, for cycles
};

}  // namespace platform
