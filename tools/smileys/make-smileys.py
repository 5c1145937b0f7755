#!/usr/bin/env python3
"""Writes the game's smiley animations, assets/smileys/<category>/<item>.json, from the compact descriptions below.

Each animation is one clip of about 120 frames at 60 a second in the prepared-graphics format
(assets/library/README.md): a few vector parts whose poses are keyed on frames and tweened between them. The art
box is 110 x 90 design units (the holder shows it at scale 3 on a seat panel), origin at the top left.

    python3 tools/smileys/make-smileys.py assets
"""
import json
import math
import pathlib
import sys

FRAMES = 122
RATE = 60

GOLD = "#E8B923"
FACE = "#F4C542"
DARK = "#1B1B1B"
WHITE = "#FFFFFF"
RED = "#D32F2F"
GREEN = "#1B5E3A"
FELT = "#1F7A48"
BROWN = "#8E5B2E"
BLUE = "#1A3A6B"
SKY = "#5FB4F0"
PINK = "#FF8FA3"
GREY = "#D6E4DA"


# [SECTION] Drawing helpers

def circle(cx, cy, r, fill=None, stroke=None, width=3):
    item = {"circle": [cx, cy, r]}
    return paint(item, fill, stroke, width)


def ellipse(x, y, w, h, fill=None, stroke=None, width=3):
    return paint({"ellipse": [x, y, w, h]}, fill, stroke, width)


def rect(x, y, w, h, fill=None, radius=0, stroke=None, width=3):
    item = {"rect": [x, y, w, h]}
    if radius:
        item["radius"] = radius
    return paint(item, fill, stroke, width)


def poly(points, fill=None, stroke=None, width=3):
    return paint({"polygon": [c for p in points for c in p]}, fill, stroke, width)


def path(points, stroke=DARK, width=4):
    return {"path": [c for p in points for c in p], "stroke": {"width": width, "color": stroke}}


def paint(item, fill, stroke, width):
    if fill:
        item["fill"] = fill
    if stroke:
        item["stroke"] = {"width": width, "color": stroke}
    return item


def arc(cx, cy, r, start, end, steps=10):
    """Points of an arc, angles in degrees, 0 to the right, clockwise on screen."""
    return [(round(cx + r * math.cos(math.radians(start + (end - start) * k / steps)), 2),
             round(cy + r * math.sin(math.radians(start + (end - start) * k / steps)), 2)) for k in range(steps + 1)]


def star(cx, cy, r, inner=0.45, points=5):
    out = []
    for k in range(points * 2):
        radius = r if k % 2 == 0 else r * inner
        angle = math.radians(-90 + 180 * k / points)
        out.append((round(cx + radius * math.cos(angle), 2), round(cy + radius * math.sin(angle), 2)))
    return out


def heart(cx, cy, s):
    pts = []
    for k in range(40):
        t = 2 * math.pi * k / 40
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((round(cx + x * s, 2), round(cy + y * s, 2)))
    return pts


# [SECTION] Parts and keys

def part(name, draw, x=0, y=0, keys=None, frames=None):
    """A child at (x, y) whose drawing is around its own origin; keys are frame: pose (x, y, r, s, sx, sy, a)."""
    child = {"name": name, "x": x, "y": y, "draw": draw}
    if frames:
        child["frames"] = frames
    if keys:
        poses = {}
        for frame, pose in sorted(keys.items()):
            out = {}
            for key, value in pose.items():
                if key == "s":
                    out["scaleX"] = out["scaleY"] = value
                else:
                    out[{"x": "x", "y": "y", "r": "rotation", "sx": "scaleX", "sy": "scaleY", "a": "alpha"}[key]] = value
            poses[str(frame)] = out
        child["poses"] = poses
        child["tween"] = True
    return child


def pop_in(x, y, hold_until=96, settle=1.0):
    """Scale up from nothing with an overshoot, hold, and shrink away at the end."""
    return {1: {"x": x, "y": y, "s": 0.01, "a": 0}, 10: {"s": 1.25 * settle, "a": 1}, 16: {"s": 0.92 * settle},
            22: {"s": settle}, hold_until: {"s": settle, "a": 1}, FRAMES - 8: {"s": 1.1 * settle},
            FRAMES: {"s": 0.01, "a": 0}}


def wobble(base, amount, period, start=22, end=96, key="r"):
    keys = {}
    frame, sign = start, 1
    while frame <= end:
        keys[frame] = {key: base + sign * amount}
        frame += period
        sign = -sign
    keys[end + period // 2] = {key: base}
    return keys


def merge(*dicts):
    out = {}
    for d in dicts:
        for frame, pose in d.items():
            out.setdefault(frame, {}).update(pose)
    return out


def blink(start, length=6):
    return {1: {"sy": 1}, start: {"sy": 1}, start + length // 2: {"sy": 0.1}, start + length: {"sy": 1}}


def face_plate(fill=FACE):
    return [circle(0, 0, 40, fill, DARK, 3)]


def clip(children):
    return {"smiley": {"totalFrames": FRAMES, "frameRate": RATE, "play": False, "children": children}}


# [SECTION] Category 1: faces

def laughing():
    body = merge(pop_in(55, 45), wobble(0, 8, 8, key="r"))
    return clip([
        part("face", face_plate() + [
            path(arc(-14, -8, 7, 200, 340, 6)), path(arc(14, -8, 7, 200, 340, 6)),
            poly(arc(0, 6, 22, 0, 180, 12), RED, DARK, 3), rect(-16, 6, 32, 6, WHITE)], keys=body),
        part("tearL", [ellipse(-4, -6, 8, 12, SKY)], x=14, y=40,
             keys={1: {"a": 0}, 30: {"a": 0, "y": 40}, 40: {"a": 1}, 70: {"y": 70, "a": 0}, 80: {"a": 0, "y": 40},
                   90: {"a": 1}, 112: {"y": 72, "a": 0}}),
        part("tearR", [ellipse(-4, -6, 8, 12, SKY)], x=96, y=40,
             keys={1: {"a": 0}, 36: {"a": 0, "y": 40}, 46: {"a": 1}, 76: {"y": 70, "a": 0}, 86: {"a": 0, "y": 40},
                   96: {"a": 1}, 116: {"y": 72, "a": 0}}),
    ])


def wink():
    return clip([
        part("face", face_plate() + [path(arc(0, 8, 20, 20, 160, 10), DARK, 4)], keys=merge(
            pop_in(55, 45), {30: {"r": 0}, 45: {"r": -12}, 80: {"r": -12}, 92: {"r": 0}})),
        part("eyeL", [ellipse(-5, -7, 10, 14, DARK)], x=41, y=37, keys=merge(pop_in(41, 37), blink(60, 4))),
        part("eyeR", [ellipse(-5, -7, 10, 14, DARK)], x=69, y=37,
             keys=merge(pop_in(69, 37), {30: {"sy": 1}, 42: {"sy": 0.08}, 84: {"sy": 0.08}, 92: {"sy": 1}})),
        part("sparkle", [poly(star(0, 0, 10), WHITE, GOLD, 2)], x=92, y=18,
             keys={1: {"s": 0.01, "a": 0}, 42: {"s": 0.01, "a": 0}, 50: {"s": 1.3, "a": 1, "r": 0},
                   70: {"s": 1, "r": 90}, 84: {"s": 0.01, "a": 0, "r": 180}}),
    ])


def angry():
    shake = wobble(55, 3, 4, start=24, end=100, key="x")
    return clip([
        part("face", face_plate("#E85A3C") + [
            path([(-24, -18), (-6, -10)], DARK, 5), path([(24, -18), (6, -10)], DARK, 5),
            circle(-13, -3, 5, DARK), circle(13, -3, 5, DARK), path(arc(0, 24, 14, 200, 340, 8), DARK, 5)],
             keys=merge(pop_in(55, 48), shake)),
        part("steamL", [circle(0, 0, 7, GREY), circle(8, -6, 6, GREY), circle(-6, -9, 5, GREY)], x=18, y=12,
             keys={1: {"a": 0, "s": 0.3}, 30: {"a": 0, "y": 14}, 40: {"a": 1, "s": 1}, 70: {"y": -4, "a": 0, "s": 1.6},
                   72: {"y": 14, "s": 0.3}, 80: {"a": 1, "s": 1}, 110: {"y": -4, "a": 0, "s": 1.6}}),
        part("steamR", [circle(0, 0, 7, GREY), circle(-8, -6, 6, GREY), circle(6, -9, 5, GREY)], x=92, y=12,
             keys={1: {"a": 0, "s": 0.3}, 36: {"a": 0, "y": 14}, 46: {"a": 1, "s": 1}, 76: {"y": -4, "a": 0, "s": 1.6},
                   78: {"y": 14, "s": 0.3}, 86: {"a": 1, "s": 1}, 116: {"y": -4, "a": 0, "s": 1.6}}),
    ])


def cool():
    return clip([
        part("face", face_plate() + [path(arc(0, 6, 20, 30, 150, 10), DARK, 4)],
             keys=merge(pop_in(55, 45), {40: {"r": 0}, 60: {"r": 8}, 80: {"r": -8}, 96: {"r": 0}})),
        part("glasses", [rect(-30, -8, 26, 16, DARK, 6), rect(4, -8, 26, 16, DARK, 6), rect(-6, -5, 12, 4, DARK),
                         rect(-24, -5, 8, 4, "#555555", 2), rect(10, -5, 8, 4, "#555555", 2)], x=55, y=-20,
             keys={1: {"y": -20, "a": 0}, 20: {"y": -20, "a": 1}, 38: {"y": 38, "r": 0}, 44: {"y": 34},
                   48: {"y": 38}, 60: {"r": 8}, 80: {"r": -8}, 96: {"r": 0, "a": 1}, FRAMES - 8: {"a": 1},
                   FRAMES: {"a": 0}}),
        part("shine", [poly(star(0, 0, 8, 0.3, 4), WHITE)], x=38, y=34,
             keys={1: {"a": 0, "s": 0.01}, 50: {"a": 0, "s": 0.01}, 56: {"a": 1, "s": 1.4}, 66: {"a": 0, "s": 0.01}}),
    ])


def crying():
    drops = []
    for k, (x, start) in enumerate([(38, 24), (72, 34), (38, 56), (72, 66), (38, 88), (72, 98)]):
        drops.append(part("drop%d" % k, [ellipse(-5, -7, 10, 14, SKY, "#2D7FC1", 2)], x=x, y=50,
                          keys={1: {"a": 0}, start: {"a": 0, "y": 50}, start + 4: {"a": 1},
                                start + 22: {"y": 86, "a": 0}}))
    return clip([
        part("face", face_plate("#9CC7E8") + [
            path(arc(-14, -4, 7, 200, 340, 6)), path(arc(14, -4, 7, 200, 340, 6)),
            path(arc(0, 26, 12, 200, 340, 8), DARK, 4), path([(-22, -18), (-8, -22)], DARK, 3),
            path([(22, -18), (8, -22)], DARK, 3)],
             keys=merge(pop_in(55, 45), wobble(45, 2, 10, key="y")))] + drops)


# [SECTION] Category 2: gestures

def thumb_hand(fill=FACE):
    return [rect(-18, -6, 30, 34, fill, 8, DARK, 3), rect(-10, -34, 14, 32, fill, 7, DARK, 3),
            path([(-18, 6), (10, 6)], DARK, 2), path([(-18, 16), (10, 16)], DARK, 2), rect(12, 2, 12, 28, GREEN, 3)]


def thumbs_up():
    return clip([
        part("ring", [circle(0, 0, 38, None, GOLD, 4)], x=55, y=45,
             keys={1: {"s": 0.2, "a": 0}, 14: {"s": 0.2, "a": 1}, 40: {"s": 1.3, "a": 0}}),
        part("hand", thumb_hand(), x=55, y=100,
             keys=merge({1: {"y": 100, "a": 0, "r": -40}, 14: {"y": 44, "a": 1, "r": 10}, 20: {"y": 50, "r": -6},
                         26: {"y": 48, "r": 0}, FRAMES - 10: {"y": 48, "a": 1}, FRAMES: {"y": 100, "a": 0}},
                        wobble(0, 6, 12, start=40, end=96))),
        part("star1", [poly(star(0, 0, 9), GOLD)], x=20, y=20,
             keys={1: {"s": 0.01}, 24: {"s": 0.01, "r": 0}, 32: {"s": 1.2}, 60: {"s": 0.9, "r": 120},
                   80: {"s": 0.01, "r": 200}}),
        part("star2", [poly(star(0, 0, 7), GOLD)], x=92, y=28,
             keys={1: {"s": 0.01}, 30: {"s": 0.01, "r": 0}, 38: {"s": 1.2}, 66: {"s": 0.9, "r": -120},
                   86: {"s": 0.01, "r": -200}}),
    ])


def clap():
    palm = [rect(-12, -24, 24, 48, FACE, 11, DARK, 3)]
    keysL, keysR, burst = {1: {"a": 0, "x": 20}, 8: {"a": 1}}, {1: {"a": 0, "x": 90}, 8: {"a": 1}}, {1: {"a": 0}}
    for k, start in enumerate(range(14, 104, 18)):
        keysL[start] = {"x": 24, "r": -20}
        keysL[start + 8] = {"x": 44, "r": 0}
        keysR[start] = {"x": 86, "r": 20}
        keysR[start + 8] = {"x": 66, "r": 0}
        burst[start + 7] = {"a": 0, "s": 0.4}
        burst[start + 9] = {"a": 1, "s": 1.2}
        burst[start + 16] = {"a": 0, "s": 1.6}
    keysL[FRAMES] = {"x": 24, "a": 0}
    keysR[FRAMES] = {"x": 86, "a": 0}
    rays = []
    for k in range(8):
        a = math.radians(45 * k)
        rays.append(path([(round(22 * math.cos(a), 2), round(22 * math.sin(a), 2)),
                          (round(34 * math.cos(a), 2), round(34 * math.sin(a), 2))], GOLD, 4))
    return clip([part("burst", rays, x=55, y=45, keys=burst),
                 part("handL", palm, x=24, y=50, keys=keysL), part("handR", palm, x=86, y=50, keys=keysR)])


def wave():
    hand = [rect(-16, -10, 32, 36, FACE, 10, DARK, 3)] + [
        rect(-16 + 8 * k, -34, 8, 28, FACE, 4, DARK, 2) for k in range(4)] + [rect(14, -6, 10, 20, FACE, 5, DARK, 2)]
    return clip([
        part("sleeve", [rect(-14, 0, 28, 30, BLUE, 6)], x=55, y=72,
             keys={1: {"a": 0, "y": 100}, 12: {"a": 1, "y": 72}, FRAMES - 10: {"y": 72, "a": 1},
                   FRAMES: {"y": 100, "a": 0}}),
        part("hand", hand, x=55, y=66,
             keys=merge({1: {"a": 0, "y": 96}, 12: {"a": 1, "y": 66}, FRAMES - 10: {"y": 66, "a": 1},
                         FRAMES: {"y": 96, "a": 0}}, wobble(0, 24, 10, start=14, end=104))),
        part("lines", [path(arc(0, 0, 30, 200, 250, 6), GOLD, 3), path(arc(0, 0, 38, 200, 250, 6), GOLD, 3)],
             x=55, y=54, keys={1: {"a": 0}, 20: {"a": 0}, 28: {"a": 1}, 90: {"a": 1}, 104: {"a": 0}}),
    ])


def heart_beat():
    beat = {1: {"s": 0.01, "a": 0}, 10: {"s": 1.2, "a": 1}, 16: {"s": 1}}
    for start in range(26, 100, 22):
        beat[start] = {"s": 1}
        beat[start + 5] = {"s": 1.25}
        beat[start + 10] = {"s": 1}
    beat[FRAMES - 6] = {"s": 1.1, "a": 1}
    beat[FRAMES] = {"s": 0.01, "a": 0}
    small = []
    for k, (x, start) in enumerate([(24, 20), (86, 40), (40, 62), (74, 84)]):
        small.append(part("mini%d" % k, [poly(heart(0, 0, 0.5), PINK)], x=x, y=80,
                          keys={1: {"a": 0}, start: {"a": 0, "y": 80, "s": 0.6}, start + 6: {"a": 1},
                                start + 30: {"y": 10, "a": 0, "s": 1.1}}))
    return clip(small + [part("heart", [poly(heart(0, 0, 2.3), RED, DARK, 3),
                                        ellipse(-24, -20, 12, 8, "#FF9C9C")], x=55, y=46, keys=beat)])


def point():
    hand = [rect(-20, -14, 30, 30, FACE, 9, DARK, 3), rect(6, -12, 34, 12, FACE, 6, DARK, 3),
            rect(-30, -12, 14, 26, BLUE, 4)]
    jab = {1: {"x": -20, "a": 0}, 14: {"x": 40, "a": 1}}
    for start in range(24, 100, 16):
        jab[start] = {"x": 40}
        jab[start + 5] = {"x": 54}
        jab[start + 11] = {"x": 40}
    jab[FRAMES - 6] = {"x": 40, "a": 1}
    jab[FRAMES] = {"x": -20, "a": 0}
    return clip([
        part("hand", hand, x=40, y=45, keys=jab),
        part("mark", [path([(0, -14), (10, 0), (0, 14)], GOLD, 5), path([(12, -14), (22, 0), (12, 14)], GOLD, 5)],
             x=84, y=45, keys={1: {"a": 0}, 24: {"a": 0}, 30: {"a": 1}, 100: {"a": 1}, 110: {"a": 0}}),
    ])


# [SECTION] Category 3: table moments

def card(fill=WHITE, suit=None):
    draw = [rect(-14, -20, 28, 40, fill, 5, "#C9C9C9", 2)]
    if suit == "heart":
        draw.append(poly(heart(0, 0, 0.55), RED))
    elif suit == "spade":
        draw += [poly(heart(0, 2, 0.55), DARK), rect(-1.5, 2, 3, 10, DARK)]
    elif suit == "back":
        draw = [rect(-14, -20, 28, 40, BLUE, 5, WHITE, 2), poly([(0, -12), (8, 0), (0, 12), (-8, 0)], None, GOLD, 2)]
    return draw


def card_fan():
    cards = []
    for k, (angle, suit) in enumerate([(-30, "back"), (0, "heart"), (30, "spade")]):
        cards.append(part("card%d" % k, card(suit=suit), x=55, y=60,
                          keys={1: {"a": 0, "s": 0.4, "r": 0, "y": 90}, 12: {"a": 1, "s": 1.2, "y": 60},
                                20 + 4 * k: {"r": 0, "s": 1.2}, 34 + 4 * k: {"r": angle, "s": 1.3},
                                70: {"r": angle}, 80: {"r": angle * 1.2}, 92: {"r": angle},
                                FRAMES - 8: {"r": angle, "a": 1, "y": 60}, FRAMES: {"r": 0, "a": 0, "y": 90}}))
    return clip([part("glow", [circle(0, 0, 42, "#E8B92355")], x=55, y=52,
                      keys={1: {"s": 0.2, "a": 0}, 30: {"s": 1, "a": 1}, 60: {"s": 1.1}, 90: {"s": 1},
                            FRAMES: {"a": 0}})] + cards)


def trophy():
    cup = [poly([(-22, -30), (22, -30), (16, 0), (-16, 0)], GOLD, BROWN, 3),
           path(arc(-22, -18, 10, 90, 270, 8), BROWN, 4), path(arc(22, -18, 10, -90, 90, 8), BROWN, 4),
           rect(-5, 0, 10, 12, GOLD, 0, BROWN, 2), rect(-16, 12, 32, 8, BROWN, 3)]
    sparks = []
    for k, (x, y, start) in enumerate([(20, 20, 30), (92, 16, 40), (16, 62, 52), (96, 58, 62)]):
        sparks.append(part("spark%d" % k, [poly(star(0, 0, 8), WHITE, GOLD, 2)], x=x, y=y,
                           keys={1: {"s": 0.01}, start: {"s": 0.01, "r": 0}, start + 8: {"s": 1.3, "r": 60},
                                 start + 20: {"s": 0.01, "r": 140}}))
    return clip([part("cup", cup, x=55, y=56,
                      keys=merge({1: {"y": 110, "a": 0, "s": 0.6}, 20: {"y": 50, "a": 1, "s": 1.15},
                                  28: {"y": 56, "s": 1}, FRAMES - 8: {"y": 56, "a": 1}, FRAMES: {"y": 110, "a": 0}},
                                 wobble(0, 5, 14, start=30, end=100)))] + sparks)


def lightning():
    bolt = [poly([(6, -40), (-16, 4), (-2, 4), (-10, 40), (16, -8), (2, -8), (12, -40)], GOLD, WHITE, 2)]
    flashes = {1: {"a": 0}}
    for start in (18, 22, 60, 64):
        flashes[start] = {"a": 0}
        flashes[start + 1] = {"a": 0.9}
        flashes[start + 3] = {"a": 0}
    return clip([
        part("flash", [rect(0, 0, 110, 90, WHITE, 18)], keys=flashes),
        part("cloud", [circle(-16, 0, 16, "#8A97A0"), circle(6, -8, 20, "#8A97A0"), circle(24, 2, 14, "#8A97A0"),
                       rect(-30, 0, 66, 14, "#8A97A0", 7)], x=55, y=18,
             keys=merge({1: {"a": 0, "y": -10}, 14: {"a": 1, "y": 18}, FRAMES - 8: {"a": 1, "y": 18},
                         FRAMES: {"a": 0, "y": -10}}, wobble(55, 4, 12, start=20, end=100, key="x"))),
        part("bolt", bolt, x=55, y=58,
             keys={1: {"a": 0, "s": 0.5}, 17: {"a": 0}, 19: {"a": 1, "s": 1.2}, 30: {"s": 1}, 56: {"a": 0.4},
                   60: {"a": 1, "s": 1.25}, 72: {"s": 1}, FRAMES - 8: {"a": 1}, FRAMES: {"a": 0}}),
    ])


def coins():
    parts = [part("pile", [ellipse(-30, -6, 60, 14, GOLD, BROWN, 2), ellipse(-22, -14, 44, 12, GOLD, BROWN, 2)],
                  x=55, y=84, keys={1: {"a": 0, "sy": 0.2}, 20: {"a": 1, "sy": 1}, 100: {"sy": 1.4},
                                    FRAMES: {"a": 0}})]
    for k, (x, start) in enumerate([(30, 6), (62, 14), (82, 24), (44, 34), (70, 46), (24, 58), (56, 70)]):
        parts.append(part("coin%d" % k, [circle(0, 0, 9, GOLD, BROWN, 2), rect(-1.5, -5, 3, 10, BROWN)], x=x, y=-10,
                          keys={1: {"a": 0}, start: {"a": 1, "y": -10, "sx": 1}, start + 8: {"sx": 0.2},
                                start + 16: {"sx": 1}, start + 26: {"y": 76, "a": 1}, start + 30: {"a": 0}}))
    return clip(parts)


def sleepy():
    zs = []
    for k, start in enumerate((20, 44, 68)):
        zs.append(part("z%d" % k, [path([(-6, -6), (6, -6), (-6, 6), (6, 6)], WHITE, 3)], x=78, y=34,
                       keys={1: {"a": 0}, start: {"a": 0, "x": 78, "y": 34, "s": 0.6},
                             start + 6: {"a": 1}, start + 40: {"x": 100, "y": 4, "s": 1.4, "a": 0}}))
    return clip([
        part("face", face_plate("#C9B2E8") + [path([(-20, -4), (-8, -4)], DARK, 4), path([(8, -4), (20, -4)], DARK, 4),
                                              ellipse(-6, 14, 12, 10, DARK)],
             keys=merge(pop_in(48, 48), wobble(0, 6, 24, start=24, end=100))),
    ] + zs)


SMILEYS = {
    1: [laughing, wink, angry, cool, crying],
    2: [thumbs_up, clap, wave, heart_beat, point],
    3: [card_fan, trophy, lightning, coins, sleepy],
}


def main():
    assets = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "assets")
    for category, makers in SMILEYS.items():
        folder = assets / "smileys" / str(category)
        folder.mkdir(parents=True, exist_ok=True)
        for item, maker in enumerate(makers):
            text = "// Written by tools/smileys/make-smileys.py (" + maker.__name__ + "); edit the tool, not this.\n"
            text += json.dumps(maker(), separators=(",", ":")) + "\n"
            (folder / (str(item) + ".json")).write_text(text)
    print("wrote", sum(len(m) for m in SMILEYS.values()), "animations under", assets / "smileys")


if __name__ == "__main__":
    main()
