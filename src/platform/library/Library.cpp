// Index:
// [SECTION] Registry and helpers
// [SECTION] Loading art files
// [SECTION] Making clips
// [SECTION] Building children
// [SECTION] Pictures

#include "platform/library/Library.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJson.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/library/ClipDefinition.h"
#include "platform/library/ImageDecoder.h"

#ifndef ORVANTA_ASSETS_DIR
#define ORVANTA_ASSETS_DIR "assets"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kArea = "library";
// 64u << 20 is 67,108,864 bytes; readFile shifts it back by 20 to print "64 MB".
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Far deeper than any art needs; it keeps a chain of classes from exhausting the stack.
constexpr std::size_t kMaxNesting = 64;

void trace(std::string_view where, std::string_view message) {
    debugTrace(kArea, std::string(where) + ": " + std::string(message));
}

// [SECTION] Registry and helpers

std::map<std::string, Library::Factory, std::less<>>& registeredClasses() {
    // Built on first use, so a class may register itself during static initialisation whatever the
    // order of the source files. The map is shared by all Library objects, and std::less<> lets it
    // be searched with a string_view.
    static std::map<std::string, Library::Factory, std::less<>> classes;
    return classes;
}

// Reads a whole file; null when it cannot be read or is too large to be art.
std::optional<std::string> readFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    // The error_code form turns a missing file into a message for the caller instead of an
    // exception.
    auto size = fs::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    // Read whole, not a character at a time: every art file is read at start-up to find its class names.
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || !in.is_open()) {
        error = "read failed";
        return std::nullopt;
    }
    // A file that shrank after its size was taken gives a short read, which sets eof and fail but
    // not bad. It still counts as read, and the unused tail of zero bytes is cut off here.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void drawInto(Graphics& g, const std::vector<DrawCommand>& drawing) {
    for (const DrawCommand& c : drawing) {
        // Set for each command, so a stroke never carries over from the command before.
        g.lineStyle(c.stroke.thickness, c.stroke.color, c.stroke.alpha);
        switch (c.fill.kind) {
            case Fill::Kind::Solid:
                g.beginFill(c.fill.color, c.fill.alpha);
                break;
            case Fill::Kind::Gradient:
                g.beginGradientFill(c.fill.gradient);
                break;
            case Fill::Kind::None:
                break;
        }
        const Rect& r = c.rect;
        switch (c.kind) {
            case DrawCommand::Kind::Rect:
                g.drawRect(r.x, r.y, r.width, r.height);
                break;
            case DrawCommand::Kind::RoundRect:
                // The call is given twice the radius: a radius of 6 is passed as 12.
                g.drawRoundRect(r.x, r.y, r.width, r.height, 2 * c.radius);
                break;
            case DrawCommand::Kind::Circle:
                // Centre and radius come from the box: x 10, y 20, width 40, height 40 gives
                // centre (30, 40) and radius 20. The height moves the centre only.
                g.drawCircle(r.x + r.width / 2, r.y + r.height / 2, r.width / 2);
                break;
            case DrawCommand::Kind::Ellipse:
                g.drawEllipse(r.x, r.y, r.width, r.height);
                break;
            case DrawCommand::Kind::Path:
                // A filled path closes itself; an outline is closed by hand.
                g.moveTo(c.points.front().x, c.points.front().y);
                for (std::size_t i = 1; i < c.points.size(); ++i) g.lineTo(c.points[i].x, c.points[i].y);
                // With just two points, closing would only retrace the one line.
                if (c.closed && c.fill.kind == Fill::Kind::None && c.points.size() > 2)
                    g.lineTo(c.points.front().x, c.points.front().y);
                break;
        }
        if (c.fill.kind != Fill::Kind::None) g.endFill();
    }
    // Clears the last stroke so that later drawing on the same graphics does not inherit it; an
    // empty list leaves the graphics untouched.
    if (!drawing.empty()) g.lineStyle(0);
}

// How much a picture is scaled to show at its declared size; one declared side keeps the picture's proportions.
std::pair<double, double> pictureFit(const ChildDefinition& c, const BitmapData& data) {
    // A 200 x 100 picture with only width 50 declared gets fx = 50 / 200 = 0.25, and fy follows,
    // so it shows at 50 x 25. With both sides declared each is scaled by itself. A side that is
    // unset or not positive counts as undeclared, and an empty picture is never divided by.
    double fx = 1, fy = 1;
    bool w = c.width && *c.width > 0 && data.width() > 0;
    bool h = c.height && *c.height > 0 && data.height() > 0;
    if (w) fx = *c.width / data.width();
    if (h) fy = *c.height / data.height();
    if (w && !h) fy = fx;
    if (h && !w) fx = fy;
    return {fx, fy};
}

// Multiplies the pose's own scale instead of replacing it: scale 2 with a fit of 0.25 becomes 0.5,
// and an unset scale becomes 0.25. A fit of 1 leaves an unset scale unset, so the object's default
// stays.
FramePose fitted(FramePose pose, std::pair<double, double> fit) {
    if (fit.first != 1) pose.scaleX = pose.scaleX.value_or(1) * fit.first;
    if (fit.second != 1) pose.scaleY = pose.scaleY.value_or(1) * fit.second;
    return pose;
}

void applyPose(DisplayObject& o, const FramePose& p) {
    if (p.x) o.setX(*p.x);
    if (p.y) o.setY(*p.y);
    if (p.scaleX) o.setScaleX(*p.scaleX);
    if (p.scaleY) o.setScaleY(*p.scaleY);
    if (p.rotation) o.setRotation(*p.rotation);
    if (p.alpha) o.setAlpha(*p.alpha);
    if (p.visible) o.setVisible(*p.visible);
}

// Removes a class name from the build stack however the build ends.
struct BuildingGuard {
    // The destructor pops whatever is last, so the guard must be created right after the push.
    // Nested builds then unwind in reverse order, on an early return or an exception too.
    std::vector<std::string>& stack;
    ~BuildingGuard() { stack.pop_back(); }
};

}  // namespace

// Reads nothing yet; the folder is listed by ensureIndexed on the first lookup.
Library::Library(fs::path folder) : folder_(std::move(folder)) {}

Library::~Library() = default;

fs::path Library::defaultFolder() {
    // An environment variable that is set and not empty wins over the compiled-in folder.
    // "library" is appended because picture() takes the parent of this folder as the base for
    // picture paths.
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env) return fs::path(env) / "library";
    return fs::path(ORVANTA_ASSETS_DIR) / "library";
}

void Library::registerClass(std::string className, Factory factory) {
    // A second registration under the same name replaces the first, for all libraries at once.
    registeredClasses()[std::move(className)] = std::move(factory);
}

void Library::traceWrongKind(std::string_view className) {
    trace(className, "made, but it is not of the kind asked for");
}

// [SECTION] Loading art files

namespace {

// The names of the members of a JSON object's top level, read without parsing the rest: the strings at depth one
// that a colon follows. False when a name holds an escape, which only a parser reads right.
bool topLevelNames(std::string_view text, std::vector<std::string>& names) {
    // In {"a": {"b": "x"}, "c": "y"} the names are a and c: b stands at depth two, and "y" is not
    // followed by a colon. Strings are stepped over whole, so a brace inside one does not change
    // the depth.
    int depth = 0;
    const std::size_t n = text.size();
    // Steps over comments as well as white space, because addDefinitionsFrom lets the parser skip
    // them too; a quote or brace in a comment must not be counted. An unclosed block comment runs
    // to the end of the text.
    auto skipBlank = [&](std::size_t i) {
        while (i < n) {
            const char c = text[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i;
            } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
                while (i < n && text[i] != '\n') ++i;
            } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
                const std::size_t end = text.find("*/", i + 2);
                i = end == std::string_view::npos ? n : end + 2;
            } else {
                break;
            }
        }
        return i;
    };
    for (std::size_t i = skipBlank(0); i < n; i = skipBlank(i)) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = ++i;
            bool escaped = false;
            while (i < n && text[i] != '"') {
                if (text[i] == '\\') {
                    escaped = true;
                    // Passes over the character after the backslash, so that an escaped quote does
                    // not end the string.
                    ++i;
                }
                ++i;
            }
            // A backslash as the very last character pushes i past the end, so the end is held to
            // n.
            const std::size_t end = std::min(i, n);
            ++i;
            if (depth == 1) {
                const std::size_t next = skipBlank(i);
                if (next < n && text[next] == ':') {
                    if (escaped) return false;
                    names.emplace_back(text.substr(start, end - start));
                }
            }
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        ++i;
    }
    return true;
}

}  // namespace

void Library::ensureIndexed() const {
    if (indexed_) return;
    // Set before any work, so a folder that cannot be read is traced once and not tried again; the
    // library then has no art files of its own.
    indexed_ = true;
    if (folder_.empty()) return;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec);
    if (ec) {
        trace(folder_.string(), "cannot read the art folder: " + ec.message());
        return;
    }
    std::vector<fs::path> paths;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) paths.push_back(it->path());
    }
    // Sorted, so that a class defined twice resolves the same way on every machine.
    std::sort(paths.begin(), paths.end());
    files_.reserve(paths.size());
    for (fs::path& path : paths) {
        const std::size_t index = files_.size();
        ArtFile& file = files_.emplace_back();
        file.path = std::move(path);
        std::string error;
        auto text = readFile(file.path, error);
        if (!text) {
            trace(file.path.string(), "cannot read the art file: " + error);
            // Marked as loaded so that loadFile does not try it again. The entry stays in files_,
            // because a file's index is also its rank.
            file.loaded = true;
            continue;
        }
        std::vector<std::string> names;
        if (!topLevelNames(*text, names)) {
            // Its names are not fully known, so loadFor must load this file whichever class is
            // asked for.
            filesForAny_.push_back(index);
            continue;
        }
        for (std::string& name : names) {
            auto& of = filesOf_[std::move(name)];
            // Files are visited in index order, so comparing with the last entry is enough to list
            // a file once when it repeats a name.
            if (of.empty() || of.back() != index) of.push_back(index);
        }
    }
    // Ranks decide which definition holds. Three files have ranks 0 to 2, so the first source
    // given to addDefinitions gets 3 and wins over them all.
    nextAddedRank_ = files_.size();
}

void Library::ensureLoaded() const {
    ensureIndexed();
    for (std::size_t i = 0; i < files_.size(); ++i) loadFile(i);
}

void Library::loadFor(std::string_view className) const {
    ensureIndexed();
    // Loads every file that may define the class, not just the first, since a later file can
    // override an earlier one. The order of reading does not matter, because addDefinitionsFrom
    // compares ranks.
    for (std::size_t i : filesForAny_) loadFile(i);
    auto it = filesOf_.find(className);
    if (it == filesOf_.end()) return;
    for (std::size_t i : it->second) loadFile(i);
}

void Library::loadFile(std::size_t index) const {
    ArtFile& file = files_[index];
    if (file.loaded) return;
    // Set before reading, so a file that has become unreadable is reported once. Its classes then
    // have no definition from it, although the index still lists them.
    file.loaded = true;
    // Read again rather than kept from the listing: most files are not needed for a while.
    std::string error;
    auto text = readFile(file.path, error);
    if (!text) {
        trace(file.path.string(), "cannot read the art file: " + error);
        return;
    }
    addDefinitionsFrom(*text, file.path.filename().string(), index);
}

bool Library::addDefinitions(std::string_view json, std::string_view sourceName) {
    // Must come before the rank is taken: indexing is what sets nextAddedRank_. Loading everything
    // also means a clash with a class from a file is noticed and traced now, not at some later
    // lookup.
    ensureLoaded();
    return addDefinitionsFrom(json, sourceName, nextAddedRank_++);
}

bool Library::addDefinitionsFrom(std::string_view text, std::string_view sourceName, std::size_t rank) const {
    // The clip reader cuts clips nested too deep with a trace of its own; this limit only keeps the tree from growing
    // deep enough to overflow the stack of the code that copies or frees it.
    JsonLimits limits;
    limits.maxDepth = 512;
    limits.comments = JsonLimits::Comments::Skip;
    auto read = parseBoundedJson(text, limits);
    if (!read) {
        trace(sourceName, "not valid JSON: " + read.error);
        return false;
    }
    const nlohmann::json& doc = read.value;
    if (!doc.is_object()) {
        trace(sourceName, "should be an object of class name: definition; nothing added");
        return false;
    }
    // A rank below the number of files belongs to a file; any other belongs to an added source.
    // The two lists stay apart so that classNames can give the files' names in file order, however
    // late each was loaded.
    std::vector<std::string>& added = rank < files_.size() ? files_[rank].names : addedOrder_;
    for (const auto& [name, value] : doc.items()) {
        // Lets art files carry remarks as members whose key starts with "//".
        if (name.starts_with("//")) continue;
        if (name.empty()) {
            trace(sourceName, "a definition without a class name; skipped");
            continue;
        }
        auto def =
            std::make_shared<const ClipDefinition>(readClipDefinition(value, std::string(sourceName) + ": " + name));
        // try_emplace leaves an existing entry as it is. The definition is copied into the call,
        // not moved, because the replacement below may still need it.
        auto [it, inserted] = definitions_.try_emplace(name, Definition{def, rank});
        if (!inserted) {
            // The source that comes later holds, whichever of the two was read first; the trace names it.
            const std::size_t holder = std::max(it->second.rank, rank);
            trace(holder < files_.size() ? files_[holder].path.filename().string() : std::string(sourceName),
                  "class \"" + name + "\" is defined again; this definition holds");
            // If files 0 and 2 both define "panel" and file 2 was read first, file 0 arrives with
            // the lower rank and changes nothing; read the other way round, file 2 replaces it.
            if (rank > it->second.rank) it->second = Definition{std::move(def), rank};
        }
        added.push_back(name);
    }
    return true;
}

bool Library::has(std::string_view className) const {
    // The art index is lazy, so the files naming this class must be loaded before definitions_ can
    // answer. A class known only by its registered factory counts as well.
    loadFor(className);
    return definitions_.contains(className) || registeredClasses().contains(className);
}

std::vector<std::string> Library::classNames() const {
    // Covers art definitions only; a class that has just a registered factory is not listed.
    ensureLoaded();
    // Each name once, where it was first read in file order, then the ones added since.
    std::vector<std::string> names;
    // The views point into the files' lists and addedOrder_, which do not change here. Views into
    // names would dangle when that vector grows and moves its strings.
    std::set<std::string_view> seen;
    auto take = [&](const std::vector<std::string>& from) {
        for (const std::string& name : from)
            if (seen.insert(name).second) names.push_back(name);
    };
    for (const ArtFile& file : files_) take(file.names);
    take(addedOrder_);
    return names;
}

// [SECTION] Making clips

std::shared_ptr<MovieClip> Library::make(std::string_view className) {
    return instantiate(className, Role::AsDefined, "make");
}

std::shared_ptr<MovieClip> Library::instantiate(std::string_view className, Role role, std::string_view where) {
    loadFor(className);
    // building_ holds the classes under construction, outermost first. If A contains B and B
    // contains A, the second A is found here and refused, which ends the recursion; the same class
    // placed twice side by side is fine, because the first has been popped by then.
    if (std::find(building_.begin(), building_.end(), className) != building_.end()) {
        trace(where, "class \"" + std::string(className) + "\" contains itself; left out");
        return nullptr;
    }
    if (building_.size() >= kMaxNesting) {
        trace(where, "classes nested too deep; \"" + std::string(className) + "\" left out");
        return nullptr;
    }
    const auto& classes = registeredClasses();
    auto factory = classes.find(className);
    auto found = definitions_.find(className);
    // A class may have a factory, a definition or both: the factory then makes the object and the
    // definition fills it. Holding the shared pointer keeps the definition alive even if
    // addDefinitions replaces the entry during the build.
    std::shared_ptr<const ClipDefinition> def = found == definitions_.end() ? nullptr : found->second.clip;
    if (factory == classes.end() && !def) {
        trace(where, "unknown class \"" + std::string(className) + "\"");
        return nullptr;
    }

    std::shared_ptr<MovieClip> clip;
    if (factory != classes.end()) {
        // An empty std::function would throw when called, so it is treated like a factory that
        // returned null.
        clip = factory->second ? factory->second() : nullptr;
        if (!clip) {
            trace(where, "the registered class \"" + std::string(className) + "\" made nothing");
            return nullptr;
        }
        if (role == Role::Button && !dynamic_cast<Button*>(clip.get()))
            trace(where, "\"" + std::string(className) + "\" is placed as a button but its class is not one");
    } else if (role == Role::Button || def->kind == ClipDefinition::Kind::Button) {
        clip = std::make_shared<Button>();
    } else {
        clip = std::make_shared<MovieClip>();
    }

    // A registered class without art is handed on just as its factory made it.
    if (def) {
        building_.emplace_back(className);
        BuildingGuard guard{building_};
        buildClip(*clip, *def, className);
    }
    // Runs once the clip's own children are in place, so nested clips get their call before the
    // clip around them. The class name has left building_ by now, so onBuilt may make another clip
    // of the same class.
    clip->onBuilt();
    return clip;
}

void Library::buildClip(MovieClip& clip, const ClipDefinition& def, std::string_view where) {
    clip.setTotalFrames(def.totalFrames);
    for (const auto& [label, frame] : def.labels) clip.addLabel(label, frame);
    if (def.frameRate) clip.setFrameRate(*def.frameRate);
    if (def.mouseChildren) clip.setMouseChildren(*def.mouseChildren);
    if (!def.drawing.empty()) drawInto(clip.graphics(), def.drawing);
    for (const ChildDefinition& c : def.children) {
        auto object = buildChild(c, where);
        // A child that could not be made costs only itself; its siblings are still built.
        if (!object) continue;
        // Poses set the scale outright and would undo the fit that buildChild put into the base
        // pose, so each pose gets it as well. A picture 200 wide shown at 50 has fit 0.25, and a
        // pose with scaleX 2 is stored as 0.5.
        std::pair<double, double> fit{1, 1};
        if (auto* bitmap = dynamic_cast<Bitmap*>(object.get()); bitmap && bitmap->bitmapData())
            fit = pictureFit(c, *bitmap->bitmapData());
        clip.placeOnFrames(object, c.firstFrame, c.lastFrame);
        for (const auto& [frame, pose] : c.poses) clip.setPose(object.get(), frame, fitted(pose, fit));
    }
    // Comes after all children and poses are registered, so that frame 1 is entered with the full
    // timeline known; play, if asked for, starts from there.
    clip.gotoAndStop(1);
    if (def.play) clip.play();
}

// [SECTION] Building children

std::shared_ptr<DisplayObject> Library::buildChild(const ChildDefinition& c, std::string_view where) {
    using Kind = ChildDefinition::Kind;
    // The path grows with each level, as in "panel > header > icon", so a trace from deep inside
    // still tells where the child stands.
    std::string here = std::string(where) + " > " + (c.name.empty() ? "(unnamed)" : c.name);
    std::shared_ptr<DisplayObject> object;
    std::pair<double, double> fit{1, 1};
    switch (c.kind) {
        case Kind::Shape: {
            auto shape = std::make_shared<Shape>();
            drawInto(shape->graphics(), c.drawing);
            object = shape;
            break;
        }
        case Kind::Text: {
            auto text = std::make_shared<TextField>();
            text->setFormat(c.format);
            text->setMultiline(c.multiline);
            text->setWordWrap(c.wordWrap);
            text->setRightToLeft(c.rightToLeft);
            if (c.width) text->setWidth(*c.width);
            if (c.height) text->setHeight(*c.height);
            if (c.html)
                text->setHtmlText(c.text);
            else
                text->setText(c.text);
            text->setAutoSize(c.autoSize);
            object = text;
            break;
        }
        case Kind::Bitmap: {
            auto data = picture(c, here);
            fit = pictureFit(c, *data);
            object = std::make_shared<Bitmap>(std::move(data), c.smoothing);
            break;
        }
        case Kind::Container: {
            auto group = std::make_shared<Container>();
            // A group has no timeline: its children are added once, in order, and their frame
            // ranges and poses are not used.
            if (c.inlineClip) {
                drawInto(group->graphics(), c.inlineClip->drawing);
                for (const ChildDefinition& inner : c.inlineClip->children)
                    if (auto child = buildChild(inner, here)) group->addChild(std::move(child));
            }
            object = group;
            break;
        }
        case Kind::Clip:
        case Kind::Button: {
            std::shared_ptr<MovieClip> clip;
            if (!c.className.empty()) {
                // Named classes go through instantiate, which checks for self-containment and
                // depth; a refusal drops this child.
                clip = instantiate(c.className, c.kind == Kind::Button ? Role::Button : Role::AsDefined, here);
                if (!clip) return nullptr;
            } else {
                bool button =
                    c.kind == Kind::Button || (c.inlineClip && c.inlineClip->kind == ClipDefinition::Kind::Button);
                clip = button ? std::make_shared<Button>() : std::make_shared<MovieClip>();
                // An inline timeline has no name and cannot refer to itself, so it is not put on
                // building_. Classes placed inside it are still checked against the named ones
                // around it.
                if (c.inlineClip) buildClip(*clip, *c.inlineClip, here);
                clip->onBuilt();
            }
            object = clip;
            break;
        }
    }
    object->setName(c.name);
    // Applied after the object is fully built, onBuilt included, so the values set on this
    // placement override what the class set for itself; fields left unset keep the class's values.
    applyPose(*object, fitted(c.base, fit));
    if (c.mouseEnabled) object->setMouseEnabled(*c.mouseEnabled);
    // Overrides the mouseChildren of the clip's own definition, and has no effect on a child that
    // is not a container.
    if (c.mouseChildren)
        if (auto* group = dynamic_cast<Container*>(object.get())) group->setMouseChildren(*c.mouseChildren);
    return object;
}

// [SECTION] Pictures

std::size_t Library::pictureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [src, data] : pictures_) bytes += data->pixels().capacity() * 4;
    return bytes;
}

std::shared_ptr<BitmapData> Library::picture(const ChildDefinition& c, std::string_view where) {
    // These sizes serve blank pictures only; a decoded one keeps its own size and is scaled by
    // pictureFit. Fractions are cut off, so 40.9 becomes 40, and an unset side is 0.
    int width = static_cast<int>(c.width.value_or(0));
    int height = static_cast<int>(c.height.value_or(0));
    auto standIn = [&](std::string_view reason) {
        trace(where, "picture \"" + c.src + "\" " + std::string(reason) + "; a transparent " + std::to_string(width) +
                         " x " + std::to_string(height) + " stands in");
        return std::make_shared<BitmapData>(width, height, true, 0x00000000);
    };
    // No picture was named, so a blank one is the expected result and nothing is traced.
    if (c.src.empty()) return std::make_shared<BitmapData>(width, height, true, 0x00000000);
    // The key is the path as written in the art, without the declared size: children showing one
    // picture at different sizes share the same pixels.
    if (auto cached = pictures_.find(c.src); cached != pictures_.end()) return cached->second;

    fs::path relative(c.src);
    // Checked before joining, since joining a path with an absolute one discards the left side and
    // would ignore the assets folder.
    if (relative.is_absolute()) return standIn("is not relative to the assets folder");
    std::string error;
    // With the art in assets/library, "img/a.png" is read from assets/img/a.png.
    auto bytes = readFile(folder_.parent_path() / relative, error);
    if (!bytes) return standIn("cannot be read (" + error + ")");
    ImageDecoder* decoder = ImageDecoder::current();
    if (!decoder) return standIn("cannot be decoded: no picture decoder is installed");
    auto data = decoder->decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!data) return standIn("cannot be decoded");
    // Only decoded pictures are kept: a stand-in is retried, so a decoder installed later still takes effect.
    pictures_.emplace(c.src, data);
    return data;
}

}  // namespace platform
