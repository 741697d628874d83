#!/usr/bin/env python3
"""Random flex trees with every feature of libs/gui's engine, each switchable.

Usage: gen2.py SEED COUNT [--only F,F] [--without F,F] > trees.json
Features (all on by default): wrap grow shrink basis minmax gap padding margin automargin align
alignself aligncontent justify absolute relative pct none aspect border overflow baseline.
"row/column and their reverses" is always on. Each node is {"id", "style" (camelCase CSS), "children"};
lengths in px or "N%".
"""
import json, random, sys

FEATURES = ("wrap grow shrink basis minmax gap padding margin automargin align alignself aligncontent "
            "justify absolute relative pct none aspect border overflow baseline").split()

def main():
    args = sys.argv[1:]
    seed = int(args[0]) if args else 1
    count = int(args[1]) if len(args) > 1 else 200
    on = set(FEATURES)
    for i, a in enumerate(args):
        if a == "--only":
            on = set(args[i + 1].split(",")) if args[i + 1] else set()
        if a == "--without":
            on -= set(args[i + 1].split(","))
    bad = on - set(FEATURES)
    if bad:
        sys.exit(f"unknown features {bad}")
    r = random.Random(seed)
    f = lambda name: name in on

    def length(lo, hi, pct=0.15):
        if f("pct") and r.random() < pct:
            return f"{r.choice([10, 25, 30, 50, 75, 100])}%"
        return r.randint(lo, hi)

    def node(depth, counter):
        counter[0] += 1
        nid = f"n{counter[0]}"
        s = {}
        leaf = depth >= 3 or (depth > 0 and r.random() < 0.3)
        if not leaf:
            s["display"] = "flex"
            s["flexDirection"] = r.choice(["row", "column", "row-reverse", "column-reverse"])
            if f("wrap") and r.random() < 0.35:
                s["flexWrap"] = r.choice(["wrap", "wrap", "wrap-reverse"])
                if f("aligncontent") and r.random() < 0.6:
                    s["alignContent"] = r.choice(["flex-start", "center", "flex-end", "stretch", "space-between",
                                                  "space-around", "space-evenly"])
            if f("align"):
                items = ["stretch", "flex-start", "center", "flex-end", "stretch"] + (["baseline"] if f("baseline") else [])
                s["alignItems"] = r.choice(items)
            if f("justify"):
                s["justifyContent"] = r.choice(["flex-start", "center", "flex-end", "space-between", "space-around",
                                                "space-evenly"])
            if f("gap") and r.random() < 0.5:
                s["rowGap"] = r.randint(0, 12)
                s["columnGap"] = r.randint(0, 12)
        for k, lo, hi in (("width", 10, 300), ("height", 10, 200)):
            if r.random() < (0.7 if leaf else 0.3):
                s[k] = length(lo, hi)
        if f("aspect") and r.random() < 0.08:
            s["aspectRatio"] = r.choice([0.5, 1, 1.5, 2])
        if f("grow") and r.random() < 0.3:
            s["flexGrow"] = r.choice([0, 1, 2, 0.5, 50])
        if f("shrink") and r.random() < 0.2:
            s["flexShrink"] = r.choice([0, 1, 3, 0.5])
        if f("basis") and r.random() < 0.2:
            s["flexBasis"] = r.choice([0, 40, 120, "auto"] + (["50%"] if f("pct") else []))
        if f("padding") and r.random() < 0.3:
            s["padding"] = [length(0, 10, pct=0.1) if f("pct") and r.random() < 0.2 else r.randint(0, 10) for _ in range(4)]
            s["padding"] = [v if not isinstance(v, str) else f"{r.choice([1, 2, 5])}%" for v in s["padding"]]
        if f("border") and r.random() < 0.15:
            s["borderWidth"] = " ".join(f"{r.randint(0, 5)}px" for _ in range(4))
            s["borderStyle"] = "solid"
        if (f("margin") or f("automargin")) and r.random() < 0.25:
            m = []
            for _ in range(4):
                if f("automargin") and r.random() < 0.3:
                    m.append("auto")
                elif f("margin"):
                    m.append(f"{r.choice([1, 2, 5])}%" if f("pct") and r.random() < 0.1 else r.randint(-5, 10))
                else:
                    m.append(0)
            s["margin"] = m
        if f("minmax"):
            if r.random() < 0.15:
                s["minWidth"] = length(0, 80, pct=0.1)
            if r.random() < 0.15:
                s["maxWidth"] = length(40, 250, pct=0.1)
            if r.random() < 0.1:
                s["minHeight"] = length(0, 60, pct=0.1)
            if r.random() < 0.1:
                s["maxHeight"] = length(30, 200, pct=0.1)
        if f("alignself") and r.random() < 0.1:
            s["alignSelf"] = r.choice(["flex-start", "center", "flex-end", "stretch"] + (["baseline"] if f("baseline") else []))
        if f("overflow") and r.random() < 0.1:
            s["overflow"] = "hidden"
        if depth > 0 and f("none") and r.random() < 0.04:
            s["display"] = "none"
        if depth > 0 and f("absolute") and r.random() < 0.08:
            s["position"] = "absolute"
            for side in r.sample(["left", "right", "top", "bottom"], r.choice([0, 1, 2, 2, 3, 4])):
                s[side] = length(-10, 40, pct=0.3)
        elif depth > 0 and f("relative") and r.random() < 0.08:
            for side in r.sample(["left", "right", "top", "bottom"], r.choice([1, 2])):
                s[side] = length(-10, 40, pct=0.3)
        kids = [] if leaf else [node(depth + 1, counter) for _ in range(r.randint(1, 5))]
        return {"id": nid, "style": s, "children": kids}

    trees = []
    for i in range(count):
        counter = [0]
        root = node(0, counter)
        root["style"].update({"display": "flex", "width": r.randint(200, 900), "height": r.randint(150, 700)})
        for k in ("position", "maxWidth", "minWidth", "maxHeight", "minHeight", "margin", "left", "right", "top",
                  "bottom", "aspectRatio"):
            root["style"].pop(k, None)
        trees.append(root)
    json.dump(trees, sys.stdout)

main()
