#pragma once
// A recorded exchange: the replies one seat got from the table extension, each with the table's state as the
// server held it right after, one line per reply: the command, its record and the state, tab-separated, both
// records in the wire's form. The table's tests write and check it; the app's tests feed it to the handlers.

#include <fstream>
#include <string>
#include <vector>

#include "platform/gsv/GsvObject.h"
#include "platform/gsv/GsvWire.h"

namespace tabletest {

struct TranscriptLine {
    std::string cmd;
    platform::gsv::GsvObject params;
    platform::gsv::GsvObject server;  // stat, trn, MC, MS, BW, FC, FS, LC, 1FC..4FC after the reply
};

inline const char* kSeatOneTranscript = ORVANTA_ASSETS_DIR "/../tests/server/table/SeatOneReplies.txt";

inline std::string writeTranscriptLine(const TranscriptLine& line) {
    return line.cmd + "\t" + *platform::gsv::encodeObject(line.params).value + "\t" +
           *platform::gsv::encodeObject(line.server).value + "\n";
}

inline std::vector<TranscriptLine> readTranscript(const std::string& path) {
    std::vector<TranscriptLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        const auto a = text.find('\t');
        const auto b = text.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        auto params = platform::gsv::decodeObject(text.substr(a + 1, b - a - 1));
        auto server = platform::gsv::decodeObject(text.substr(b + 1));
        if (!params || !server) continue;
        lines.push_back({text.substr(0, a), std::move(*params.value), std::move(*server.value)});
    }
    return lines;
}

}  // namespace tabletest
