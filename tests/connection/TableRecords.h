#pragma once
// Table-state records ("GetVars") as the table extension sends them: every key present and sound, so that a test
// changes only what it is about.

#include <string>

#include "platform/gsv/GsvObject.h"

namespace connection_test {

// A hand text of `cards` texts ("12$1,3$0,").
inline std::string hand(std::initializer_list<const char*> cards) {
    std::string text;
    for (const char* c : cards) text += std::string(c) + ",";
    return text;
}

inline std::string hidden(int cards) {
    std::string text;
    for (int i = 0; i < cards; ++i) text += "x,";
    return text;
}

// The local player in `chair`, the phase `phase`, seat `turn` to move, the game running.
inline platform::gsv::GsvObject getVars(int chair = 0, std::string phase = "dashCall", int turn = 1,
                                        std::string started = "yes") {
    platform::gsv::GsvObject p;
    p.putInt("ch", chair).putText("stat", std::move(phase)).putInt("trn", turn).putText("bd2", std::move(started));
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        p.putText("krt" + s, n == chair + 1 ? hand({"2$0", "5$1", "12$2"}) : hidden(3));
        p.putText(s + "CARD", "empty").putText(s + "D", "empty").putText(s + "C", "call");
        p.putBool(s + "Av", false).putInt(s + "B", -1).putInt(s + "S", 5).putInt(s + "FC", -1).putInt(s + "T", 0);
        p.putInt(s + "scr", 0).putText(s + "ch", "anything");
        for (int o = 1; o <= 4; ++o)
            if (o != n) p.putInt(s + "W" + std::to_string(o), 5);
        for (const char* list : {"Sarr", "Tarr", "Carr"}) p.putText(s + list, "");
    }
    p.putInt("AI", 1).putInt("BW", 5).putInt("CT", 0).putInt("FC", 4).putInt("FS", 0).putInt("LC", 4);
    p.putInt("TC", 0).putInt("TS", 0).putInt("dor", 1).putInt("idle", 10).putInt("minC", 4).putInt("minS", 0);
    p.putText("OUarr", "empty").putText("CLRarr", "").putText("BIDarr", "");
    p.putBool("Svd", false).putInt("end", 0).putBool("sa3da", false).putInt("sa3daC", 0);
    return p;
}

}  // namespace connection_test
