#pragma once
// The spreading-direction codes a seat record and a hand view are made with. Every seat record is made with NORTH
// and every hand view of a later deal with NONE; the hand layout does not depend on them.

namespace velmora::visual {

struct SpreadingDirection {
    static constexpr int NONE = 0;
    static constexpr int NORTH = 1;
    static constexpr int SOUTH = 2;
    static constexpr int EAST = 3;
    static constexpr int WEST = 4;
};

}  // namespace velmora::visual
