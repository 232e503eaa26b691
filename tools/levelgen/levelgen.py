#!/usr/bin/env python3
"""levelgen: compact level descriptions expanded into the game's level files.

A description (tools/levelgen/levels/<Name>.lvl) is one entry a line:

    level Level_7 label start=pin
    wall -4,9 -4,2 -1.4,0.5          # a chain of wall segments
    pin 0,4 len=5 dir=right start    # a pin pulled to the right
    balls 0,5 cols=4 rows=3          # twelve balls above it

and `levelgen.py --write` turns every description into assets/levels/<Name>.json
(and adds its catalogue entry); `levelgen.py --check` expands them again and
fails when a shipped file or a catalogue entry differs. README.md lists the
entries.
"""

import argparse
import json
import math
import os
import shlex
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
LEVEL_SOURCES = os.path.join(HERE, "levels")
CHUNK_SOURCES = os.path.join(HERE, "chunks")

BALL_GAP = 0.55          # centre distance of two balls in a grid
BALL_SCALE = 0.5         # a ball object's scale (collider radius 0.5: world radius 0.25)
WALL = 0.3               # default wall thickness


class LevelError(Exception):
    pass


def num(v):
    """Rounds to 4 decimals and writes whole numbers without a point."""
    v = round(float(v), 4)
    if v == 0:
        return 0
    return int(v) if v == int(v) else v


def point(text, what):
    try:
        parts = [float(p) for p in text.split(",")]
    except ValueError:
        raise LevelError(f"{what}: expected x,y, got '{text}'")
    if len(parts) != 2:
        raise LevelError(f"{what}: expected x,y, got '{text}'")
    return parts


def pair(text, what):
    return point(text, what)


DIRS = {"up": 0, "left": 90, "down": 180, "right": -90}


def direction(text, what):
    if text in DIRS:
        return DIRS[text]
    try:
        return float(text)
    except ValueError:
        raise LevelError(f"{what}: dir is up, down, left, right or degrees, got '{text}'")


def transform(pos=None, rot=0.0, scale=None):
    t = {}
    if pos is not None:
        t["position"] = [num(pos[0]), num(pos[1]), 0]
    if rot:
        t["rotation"] = [0, 0, num(rot)]
    if scale is not None:
        t["scale"] = [num(s) for s in scale]
    return t


# The level schema: every component type the game reads from level files,
# with its fields' kinds, ranges and defaults (docs/level-schema.json, written
# by `levelcheck --schema` from the game's registration table).
SCHEMA_FILE = os.path.join(REPO, "docs", "level-schema.json")
with open(SCHEMA_FILE, encoding="utf-8") as _schema:
    SCHEMA = {t["type"]: t for t in json.load(_schema)["types"]}


def default(type_, field):
    """The game's default of a component field, as the schema gives it."""
    for f in SCHEMA[type_]["fields"]:
        if f["name"] == field and "default" in f:
            return f["default"]
    raise KeyError(f"{type_}.{field} has no default in the level schema")


def check_fields(type_, fields):
    """Refuses what the game would refuse: an unknown type or field, a number out of range, an unknown enum name."""
    entry = SCHEMA.get(type_)
    if entry is None:
        raise LevelError(f"{type_} is not a component type of the level schema")
    declared = {f["name"]: f for f in entry["fields"]}
    refs = {r["name"] for r in entry["refs"]}
    for key, value in (fields or {}).items():
        if key in refs:
            continue
        field = declared.get(key)
        if field is None:
            raise LevelError(f"{type_} has no field {key}")
        numbers = [value] if isinstance(value, (int, float)) and not isinstance(value, bool) else []
        if field["kind"] in ("vec2", "vec3", "vec4") and isinstance(value, list):
            numbers = [v for v in value if isinstance(v, (int, float))]
        for v in numbers:
            if ("min" in field and v < field["min"]) or ("max" in field and v > field["max"]):
                raise LevelError(f"{type_}.{key}: {v} is outside {field.get('min', '')}..{field.get('max', '')}")
        if field["kind"] == "enum" and value not in field["enum"]:
            raise LevelError(f"{type_}.{key}: {value!r} is not one of {', '.join(field['enum'])}")


def comp(type_, fields=None, id_=None):
    check_fields(type_, fields)
    c = {"type": type_}
    if id_:
        c["id"] = id_
    if fields is not None:
        c["fields"] = fields
    return c


def obj(name, pos=None, rot=0.0, scale=None, layer=None, components=None, children=None, id_=None):
    o = {"name": name}
    if id_:
        o["id"] = id_
    if layer:
        o["layer"] = layer
    t = transform(pos, rot, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(material, mesh_key="mesh_roundedbox"):
    return comp("MeshRenderer", {"mesh": mesh_key, "material": material})


def visual(name, pos, size, material, mesh_key="mesh_roundedbox", rot=0.0, depth=None):
    """A child that only draws: a mesh scaled to size (w, h[, d])."""
    d = size[2] if len(size) > 2 else depth if depth is not None else min(size[0], size[1], 1.0)
    return obj(name, pos, rot, [size[0], size[1], d], components=[mesh(material, mesh_key)])


def hint(args, what, states, controller, mechanism, pos=(0, 0)):
    """`hint=STATE`: the mechanism's tap hint (a child "Hint" at pos), shown while the mechanism is away
    from STATE, one of `states` (name -> the mechanism's state value); None without the field."""
    if "hint" not in args:
        return None
    state = args.pop("hint")
    if state not in states:
        raise LevelError(f"{what}: hint is {' or '.join(states)}")
    return obj("Hint", [num(pos[0]), num(pos[1])], components=[
        comp(controller, {"tutorialInfoProvider": {"ref": mechanism}, "targetValue": states[state]})])


class Level:
    def __init__(self, source):
        self.source = source
        self.name = None
        self.label = False
        self.root_components = []
        self.children = []
        self.counts = {}
        self.ids = set()
        self.folder = "levels"   # assets/<folder>/<name>.json; chunks go to "chunks"
        self.finishers = []      # steps run on the document before it is written
        self.stack = [self.children]
        self.frontier = True

    def auto(self, base, args):
        if "name" in args:
            return args.pop("name")
        n = self.counts.get(base, 0) + 1
        self.counts[base] = n
        return f"{base}{n}"

    def add(self, o):
        self.stack[-1].append(o)
        return o

    def lowest(self):
        """The bottom of the lowest drawn part: every renderer's unit mesh through its objects' moves, turns and scales."""
        low = None

        def compose(m, t):
            x, y = (t.get("position") or [0, 0, 0])[:2]
            a = math.radians((t.get("rotation") or [0, 0, 0])[2])
            sx, sy = (t.get("scale") or [1, 1, 1])[:2]
            ca, sa = math.cos(a), math.sin(a)
            local = [[ca * sx, -sa * sy, x], [sa * sx, ca * sy, y]]
            return [[m[r][0] * local[0][c] + m[r][1] * local[1][c] + (m[r][2] if c == 2 else 0) for c in range(3)]
                    for r in range(2)]

        def walk(o, parent):
            nonlocal low
            m = compose(parent, o.get("transform", {}))
            if any(c["type"] == "MeshRenderer" for c in o.get("components", [])):
                for cx, cy in ((-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5), (0.5, 0.5)):
                    y = m[1][0] * cx + m[1][1] * cy + m[1][2]
                    low = y if low is None else min(low, y)
            for child in o.get("children", []):
                walk(child, m)

        for o in self.children:
            walk(o, [[1, 0, 0], [0, 1, 0]])
        return 0.0 if low is None else low

    def document(self):
        if self.frontier:
            # Balls that miss the pot leave the level here (below the pot and its stand).
            self.children.append(obj("BottomFrontier", [0, self.lowest() - 8], components=[
                comp("BoxCollider2D", {"size": [40, 1], "isTrigger": True}), comp("MapFrontierObject")]))
            self.frontier = False
        root = {"name": self.name, "id": "level"}
        if self.root_components:
            root["components"] = self.root_components
        root["children"] = self.children
        doc = {"version": 2, "root": root}
        for finish in self.finishers:
            finish(doc)
        return doc


# ---- entries ---------------------------------------------------------------

def e_level(lv, pos, args):
    if lv.name is not None:
        raise LevelError("only one 'level' entry")
    if len(pos) < 1:
        raise LevelError("level: a name is needed")
    lv.name = pos[0]
    flags = set(pos[1:])
    unknown = flags - {"label", "bonus"}
    if unknown:
        raise LevelError(f"level: unknown flag {sorted(unknown)[0]}")
    lv.label = "label" in flags
    lv.root_components.append(comp("Level", {"OverrideMaxBallsCount": int(args.pop("balls", 0))}))
    if "bonus" in flags:
        lv.root_components.append(comp("LevelBonus"))
    start = args.pop("start", None)
    if start is not None:
        if start not in ("pin", "tap"):
            raise LevelError("level: start is pin or tap")
        lv.root_components.append(comp("LevelTapOnSwitcher",
                                       {"StartTap": "TapOnPin" if start == "pin" else "TapToStart"}))
    if "camera" in args:
        lock = args.pop("camera")
        lv.root_components.append(comp("LevelCameraSettings", {"isCameraLock": lock == "lock"}))


def segment(name, a, b, w, material, extra=None):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    if length <= 0:
        raise LevelError(f"{name}: two equal points")
    angle = math.degrees(math.atan2(dy, dx))
    centre = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]
    # Each segment reaches half a thickness past its ends so chained segments meet.
    size = [length + w, w]
    components = [mesh(material), comp("BoxCollider2D", {"size": [1, 1]})]
    if extra:
        components += extra
    return obj(name, centre, angle, [num(size[0]), num(size[1]), 1], components=components)


def e_wall(lv, pos, args):
    w = float(args.pop("w", WALL))
    material = args.pop("mat", "MATERIAL_PLATFORMS1")
    pts = [point(p, "wall") for p in pos]
    if len(pts) < 2:
        raise LevelError("wall: at least two points")
    base = lv.auto("Wall", args)
    for i in range(len(pts) - 1):
        name = base if len(pts) == 2 else f"{base}_{i + 1}"
        lv.add(segment(name, pts[i], pts[i + 1], w, material))


def e_box(lv, pos, args):
    if len(pos) != 2:
        raise LevelError("box: x,y w,h")
    c = point(pos[0], "box")
    size = pair(pos[1], "box size")
    rot = float(args.pop("rot", 0))
    material = args.pop("mat", "MATERIAL_PLATFORMS1")
    name = lv.auto("Block", args)
    lv.add(obj(name, c, rot, [size[0], size[1], 1],
               components=[mesh(material), comp("BoxCollider2D", {"size": [1, 1]})]))


def pin_object(lv, name, c, length, rot, start=False, touch_id=None):
    touch = touch_id or f"{name}Touch"
    fields = {"touchCollider": {"ref": touch}}
    if start:
        fields["isStartPin"] = True
    return obj(name, c, rot, layer="Key", id_=name, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}),
        comp("BoxCollider2D", {"size": [0.24, num(length)]}),
        comp("BoxCollider3D", {"size": [0.9, num(length + 0.8), 1], "center": [0, 0.4, 0]}, touch),
        comp("PinObject", fields),
    ], children=pin_visuals(length))


def pin_visuals(length, base=None):
    """A pin's shaft along its up axis with the ring at the pulled end; centred on the origin, or from `base` up."""
    mid = 0.0 if base is None else base + length / 2
    return [
        visual("Shaft", [0, mid], [0.2, length, 0.2], "MATERIAL_PIN"),
        visual("Ring", [0, mid + length / 2 + 0.22], [0.5, 0.5, 0.2], "MATERIAL_PIN_RING", "mesh_sphere"),
        visual("Hole", [0, mid + length / 2 + 0.22], [0.24, 0.24, 0.3], "MATERIAL_PIN_HOLE", "mesh_sphere"),
    ]


def e_pin(lv, pos, args):
    if len(pos) < 1:
        raise LevelError("pin: x,y")
    c = point(pos[0], "pin")
    flags = set(pos[1:])
    if flags - {"start"}:
        raise LevelError(f"pin: unknown flag {sorted(flags - {'start'})[0]}")
    length = float(args.pop("len", 4))
    rot = direction(args.pop("dir", "right"), "pin")
    name = lv.auto("Pin", args)
    lv.add(pin_object(lv, name, c, length, rot, "start" in flags))


BALL_KINDS = {
    "active": ("ActiveBall", "ACTIVE"),
    "grey": ("NonActiveBall", "NON_ACTIVE"),
    "sim": ("NonActiveBall", "NON_ACTIVE_SIMULATED"),
}


def ball_object(name, c, kind="active", colour=0, coin=False, scale=BALL_SCALE, big=False, override=None):
    layer, state = BALL_KINDS[kind]
    material = "MATERIAL_BALL_GREY" if kind != "active" else f"MATERIAL_BALL_COLOR_{colour}"
    # The authored size holds: the levels' gaps are measured for it.
    fields = {"ballType": state, "isOverrideSize": True, "overrideSize": num(override if override else scale)}
    if coin:
        fields["ballCoin"] = "Coin"
    if big:
        fields["ballKind"] = "BigBall"
    body = {"bodyType": "Dynamic"}
    if kind != "grey":
        body["simulated"] = False
    return obj(name, c, scale=[scale, scale, scale], layer=layer, components=[
        comp("Rigidbody2D", body),
        comp("CircleCollider2D", {"radius": 0.5}),
        mesh(material, "mesh_sphere"),
        comp("BallObject", fields),
    ])


def e_balls(lv, pos, args):
    if len(pos) < 1:
        raise LevelError("balls: x,y")
    c = point(pos[0], "balls")
    flags = set(pos[1:])
    kind = "active"
    for f in flags:
        if f in BALL_KINDS:
            kind = f
        elif f != "coin":
            raise LevelError(f"balls: unknown flag {f}")
    cols = int(args.pop("cols", 4))
    rows = int(args.pop("rows", 1))
    gap = float(args.pop("gap", BALL_GAP))
    colour = int(args.pop("colour", 0))
    base = lv.auto("Balls", args)
    x0 = c[0] - gap * (cols - 1) / 2
    for r in range(rows):
        # Odd rows sit a little to one side so a heap settles without standing towers.
        shift = 0.02 if r % 2 else 0.0
        for k in range(cols):
            lv.add(ball_object(f"{base}_{r}_{k}", [x0 + k * gap + shift, c[1] + r * gap], kind, colour,
                               "coin" in flags))


def e_raw(lv, pos, args, text=None):
    try:
        o = json.loads(text)
    except json.JSONDecodeError as e:
        raise LevelError(f"raw: {e}")
    if not isinstance(o, dict) or "name" not in o:
        raise LevelError("raw: a scene object with a name")
    lv.add(o)


def refs(names):
    return [{"ref": n} for n in names]


def e_group(lv, pos, args):
    """Entries up to 'end' become children of one object (they take its position and turn)."""
    c = point(pos[0], "group") if pos else [0, 0]
    rot = float(args.pop("rot", 0))
    name = lv.auto("Group", args)
    o = lv.add(obj(name, c, rot, id_=name))
    o["children"] = []
    lv.stack.append(o["children"])


def e_end(lv, pos, args):
    if len(lv.stack) == 1:
        raise LevelError("end: no group is open")
    lv.stack.pop()


def e_push(lv, pos, args):
    """Push pins: one at each point, or n of them evenly from the first point to the second."""
    pts = [point(p, "push") for p in pos]
    n = int(args.pop("n", len(pts)))
    if not pts or (len(pts) != n and len(pts) != 2):
        raise LevelError("push: X,Y ... or two points and n=")
    if len(pts) == 2 and n != 2:
        a, b = pts
        pts = [[a[0] + (b[0] - a[0]) * i / (n - 1), a[1] + (b[1] - a[1]) * i / (n - 1)] for i in range(n)]
    try:
        hinted = {int(i) for i in args.pop("hint").split(",")} if "hint" in args else set()
    except ValueError:
        raise LevelError("push: hint=I,J... numbers the studs (from 1) whose hint asks to push them")
    if any(i < 1 or i > len(pts) for i in hinted):
        raise LevelError(f"push: hint numbers the studs 1 to {len(pts)}")
    base = lv.auto("Push", args)
    for i, c in enumerate(pts):
        name = f"{base}_{i + 1}" if len(pts) > 1 else base
        stud = lv.add(push_object(name, c))
        if i + 1 in hinted:
            stud["children"].append(obj("Hint", components=[
                comp("PushpinTutorialController", {"tutorialInfoProvider": {"ref": name}, "targetValue": True})]))


def push_object(name, c, touch=0.8):
    """One push pin (sinks into the board when tapped or slid over); `touch`: the side of its square touch box."""
    return obj(name, c, id_=name, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}),
        comp("CircleCollider2D", {"radius": 0.2}, f"{name}Blocker"),
        comp("BoxCollider3D", {"size": [num(touch), num(touch), 1]}, f"{name}Touch"),
        comp("PushPinObject", {"pushType": "In", "colliderTrigger": {"ref": f"{name}Touch"},
                               "collider2d": {"ref": f"{name}Blocker"}, "meshRenderer": {"ref": f"{name}Head"}}),
    ], children=[
        obj("Head", None, scale=[0.44, 0.44, 0.44], components=[
            comp("MeshRenderer", {"mesh": "mesh_sphere", "material": "MATERIAL_PUSH_PIN"}, f"{name}Head")]),
    ])


def e_spikes(lv, pos, args):
    """A row of spikes (a trap) that a tap retracts and a second tap shows again."""
    if len(pos) < 2:
        raise LevelError("spikes: X,Y W")
    c = point(pos[0], "spikes")
    w = float(pos[1])
    flags = set(pos[2:])
    if flags - {"hidden"}:
        raise LevelError(f"spikes: unknown flag {sorted(flags - {'hidden'})[0]}")
    rot = float(args.pop("rot", 0))
    name = lv.auto("Spikes", args)
    tip = hint(args, "spikes", {"hidden": False, "shown": True}, "RetractingSpikesTutorialController", name, (0, 0.05))
    count = max(1, int(round(w / 0.34)))
    step = w / count
    teeth = [obj(f"Tooth{i + 1}", [-w / 2 + step * (i + 0.5), 0.02], 45, [0.24, 0.24, 0.24],
                 layer="Trap", components=[mesh("MATERIAL_TRAP", "mesh_cube")]) for i in range(count)]
    row_scale = [0, 1, 1] if "hidden" in flags else None
    fields = {"touchCollider": {"ref": f"{name}Touch"}, "spikes": {"ref": f"{name}Row"}}
    if "hidden" in flags:
        fields["Shown"] = False
    lv.add(obj(name, c, rot, id_=name, components=[
        comp("BoxCollider3D", {"size": [num(w + 0.4), 1.2, 1]}, f"{name}Touch"),
        comp("RetractingSpikes", fields),
    ], children=[
        visual("Base", [0, -0.16], [w + 0.2, 0.14, 0.6], "MATERIAL_BORDERS"),
        obj("Row", None, scale=row_scale, layer="Trap", id_=f"{name}Row", components=[
            comp("BoxCollider2D", {"size": [num(w), 0.3]})], children=teeth),
    ] + ([tip] if tip else [])))


def e_glass(lv, pos, args):
    """A glass pane that breaks after a number of taps."""
    if len(pos) != 2:
        raise LevelError("glass: X,Y W,H")
    c = point(pos[0], "glass")
    size = pair(pos[1], "glass size")
    rot = float(args.pop("rot", 0))
    clicks = int(args.pop("clicks", default("GlassBlock", "ClicksToBreak")))
    name = lv.auto("Glass", args)
    tip = hint(args, "glass", {"broken": True}, "GlassTutorialController", name)
    lv.add(obj(name, c, rot, id_=name, components=[
        comp("BoxCollider3D", {"size": [num(size[0] + 0.2), num(size[1] + 0.6), 1]}),
        comp("BoxCollider2D", {"size": [num(size[0]), num(size[1])]}),
        comp("GlassBlock", {"ClicksToBreak": clicks}),
    ], children=[
        visual("Pane", [0, 0], [size[0], size[1], 0.3], "MATERIAL_GLASS", "mesh_cube"),
    ] + ([tip] if tip else [])))


def e_bowl(lv, pos, args):
    """A bowl whose floor, a door hinged at its left wall, a tap lets down and a second tap closes."""
    if len(pos) < 2:
        raise LevelError("bowl: X,Y W [H]")
    c = point(pos[0], "bowl")
    w = float(pos[1])
    h = float(pos[2]) if len(pos) > 2 else 2.0
    name = lv.auto("Bowl", args)
    # The door tips down by the bowl's opening angle and leaves the right wall,
    # which stops at the floor: the balls roll out at the right, past its foot.
    y0 = -h / 2
    lv.add(obj(name, c, id_=name, components=[
        comp("BoxCollider3D", {"size": [num(w + 0.6), num(h + 0.6), 1]}, f"{name}Touch"),
        comp("BowlObject", {"leftDoor": {"ref": f"{name}DoorBody"}, "touchCollider": {"ref": f"{name}Touch"},
                            "isToggleable": True}),
    ], children=[
        obj("LeftSide", [-w / 2 - 0.15, y0 + h / 2 - 0.1], scale=[0.3, num(h + 0.2), 1],
            components=[mesh("MATERIAL_BOWL"), comp("BoxCollider2D", {"size": [1, 1]})]),
        obj("RightSide", [w / 2 + 0.15, y0 + h / 2 + 0.1], scale=[0.3, num(h - 0.2), 1],
            components=[mesh("MATERIAL_BOWL"), comp("BoxCollider2D", {"size": [1, 1]})]),
        obj("Door", [-w / 2, y0], id_=f"{name}Door", components=[
            comp("Rigidbody2D", {"bodyType": "Kinematic"}, f"{name}DoorBody"),
            comp("BoxCollider2D", {"size": [num(w + 0.1), 0.14], "offset": [num((w + 0.1) / 2), 0]}),
        ], children=[visual("Leaf", [(w + 0.1) / 2, 0], [w + 0.1, 0.14, 0.5], "MATERIAL_BOWL")]),
        visual("Hinge", [-w / 2, y0], [0.26, 0.26, 0.6], "MATERIAL_PIN_HOLE", "mesh_sphere"),
    ]))


def e_rotate(lv, pos, args):
    """A round button that turns a group half a turn about the vertical axis (mirrors it) and back."""
    if len(pos) != 1 or "target" not in args:
        raise LevelError("rotate: X,Y target=GROUP")
    c = point(pos[0], "rotate")
    target = args.pop("target")
    seconds = float(args.pop("time", 0.6))
    name = lv.auto("RotateButton", args)
    lv.add(obj(name, c, id_=name, components=[
        comp("BoxCollider3D", {"size": [1.1, 1.1, 1]}, f"{name}Touch"),
        comp("BowlRotateButtonObject", {"BowlRoot": {"ref": target}, "touchCollider": {"ref": f"{name}Touch"},
                                        "RotateTime": num(seconds), "renderers": [{"ref": f"{name}Face"}]}),
    ], children=[
        obj("Face", None, scale=[0.9, 0.9, 0.3], components=[
            comp("MeshRenderer", {"mesh": "mesh_sphere", "material": "MATERIAL_BUTTON"}, f"{name}Face")]),
        {"name": "Marks", "transform": {"position": [0, 0, -0.2]}, "children": [
            visual("ArrowLeft", [-0.17, 0.08], [0.3, 0.1, 0.1], "MATERIAL_BUTTON_MARK", "mesh_cube", rot=35),
            visual("ArrowRight", [0.17, 0.08], [0.3, 0.1, 0.1], "MATERIAL_BUTTON_MARK", "mesh_cube", rot=-35),
        ]},
    ]))


def e_button(lv, pos, args):
    """A pad a ball lands on; it drives the listed mechanisms (pins, spikes, bowls...) once or every time."""
    if len(pos) < 1 or "targets" not in args:
        raise LevelError("button: X,Y targets=A,B [w=1.6] [once]")
    c = point(pos[0], "button")
    flags = set(pos[1:])
    if flags - {"once"}:
        raise LevelError(f"button: unknown flag {sorted(flags - {'once'})[0]}")
    targets = args.pop("targets").split(",")
    w = float(args.pop("w", 1.6))
    wire_to = args.pop("wire", None)
    name = lv.auto("Button", args)
    fields = {"isOneTime": "once" in flags, "mechanics": refs(targets), "buttonRenderer": {"ref": f"{name}Cap"}}
    children = [
        visual("Base", [0, -0.1], [w + 0.3, 0.2, 0.6], "MATERIAL_BORDERS"),
        obj("Cap", [0, 0.04], scale=[w, 0.16, 0.5], components=[
            comp("MeshRenderer", {"mesh": "mesh_roundedbox", "material": "MATERIAL_BUTTON"}, f"{name}Cap")]),
    ]
    components = [
        comp("BoxCollider2D", {"size": [num(w + 0.3), 0.2], "offset": [0, -0.1]}),
        comp("BoxCollider2D", {"size": [num(w), 0.4], "offset": [0, 0.2], "isTrigger": True}),
    ]
    if wire_to:
        end = point(wire_to, "button wire")
        fields["wire"] = {"ref": f"{name}Wire"}
        # Held in the button's space, so the wire moves with the level when it rises at the finish.
        dx, dy = end[0] - c[0], end[1] - c[1]
        children.append(obj("Wire", components=[comp("LineRenderer", {
            "positions": [[0, -0.1, 0.3], [num(dx), -0.1, 0.3], [num(dx), num(dy), 0.3]],
            "useWorldSpace": False, "widthMultiplier": 0.08,
            "colorGradient": {"colorKeys": [{"color": "#8A8F98", "time": 0}]}}, f"{name}Wire")]))
    components.append(comp("MechanicButton", fields))
    lv.add(obj(name, c, id_=name, components=components, children=children))


def e_bulb(lv, pos, args):
    """A bulb a ball lights by touching it; lit, it makes its plank solid (invert: takes it away)."""
    if len(pos) < 3:
        raise LevelError("bulb: X,Y PX1,PY1 PX2,PY2 [invert]")
    c = point(pos[0], "bulb")
    a = point(pos[1], "bulb plank")
    b = point(pos[2], "bulb plank")
    flags = set(pos[3:])
    if flags - {"invert"}:
        raise LevelError(f"bulb: unknown flag {sorted(flags - {'invert'})[0]}")
    name = lv.auto("Bulb", args)
    plank = segment(f"{name}Plank", a, b, WALL, "MATERIAL_PLATFORMS1")
    # The plank's look is in two children the bulb switches: solid when lit, a ghost when not.
    plank["components"].pop(0)
    solid = mesh("MATERIAL_BULB_PLANK")
    plank["id"] = f"{name}Plank"
    lit = "invert" in flags  # the bulb's state before any ball: lit (and the plank solid) only when inverted
    plank["children"] = [
        obj("On", None, id_=f"{name}On", components=[solid]),
        obj("Off", None, id_=f"{name}Off", components=[mesh("MATERIAL_GHOST")]),
    ]
    plank["children"][1 if lit else 0]["active"] = False
    fields = {"plank": {"ref": f"{name}Plank"}, "onVisuals": {"ref": f"{name}On"},
              "offVisuals": {"ref": f"{name}Off"}, "lightEffect": {"ref": f"{name}Glow"}}
    if "invert" in flags:
        fields["invert"] = True
    lv.add(obj(name, c, id_=name, components=[
        comp("CircleCollider2D", {"radius": 0.35}),
        comp("LightBulb", fields),
    ], children=[
        visual("Glass", [0, 0], [0.7, 0.7, 0.7], "MATERIAL_BULB_OFF", "mesh_sphere"),
        visual("Socket", [0, -0.42], [0.34, 0.22, 0.34], "MATERIAL_BORDERS", "mesh_roundedbox"),
        dict(obj("Glow", None, id_=f"{name}Glow", children=[
            visual("Light", [0, 0], [0.78, 0.78, 0.78], "MATERIAL_BULB", "mesh_sphere")]), **({} if lit else {"active": False})),
    ]))
    lv.add(plank)


def e_clock(lv, pos, args):
    """A clock the balls fall through: the first active ball slows the game's time for a while."""
    if len(pos) != 1:
        raise LevelError("clock: X,Y")
    c = point(pos[0], "clock")
    r = float(args.pop("r", 0.9))
    duration = float(args.pop("duration", 3))
    scale = float(args.pop("scale", 0.2))
    name = lv.auto("Clock", args)
    lv.add(obj(name, c, id_=name, components=[
        comp("CircleCollider2D", {"radius": num(r), "isTrigger": True}),
        comp("Mechanic_TimeLapse", {"timeLapseDuration": num(duration), "downTimeScale": num(scale),
                                    "timeLapseDurationTransition": 0.3}),
    ], children=[
        visual("Rim", [0, 0, 0], [2 * r + 0.16, 2 * r + 0.16, 0.05], "MATERIAL_CLOCK_RIM", "mesh_sphere"),
        obj("Face", [0, 0], scale=[2 * r, 2 * r, 0.06], components=[mesh("MATERIAL_CLOCK", "mesh_sphere")]),
        visual("HourHand", [0, r * 0.22], [0.09, r * 0.44, 0.1], "MATERIAL_CLOCK_RIM", "mesh_cube"),
        visual("MinuteHand", [r * 0.3, 0], [r * 0.6, 0.07, 0.1], "MATERIAL_CLOCK_RIM", "mesh_cube"),
    ]))


def e_slider(lv, pos, args):
    """A slider pin: a pin in a track that the player drags along the track instead of pulling out."""
    if len(pos) != 1:
        raise LevelError("slider: X,Y [len=4] [travel=4] [dir=right]")
    c = point(pos[0], "slider")
    length = float(args.pop("len", 4))
    travel = float(args.pop("travel", length))
    rot = direction(args.pop("dir", "right"), "slider")
    name = lv.auto("Slider", args)
    half = length / 2
    lv.add(obj(name, c, rot, id_=name, components=[
        comp("SliderObject", {"sliderClampPos0": {"ref": f"{name}Clamp0"}, "sliderClampPos1": {"ref": f"{name}Clamp1"},
                              "targetObjectRB": {"ref": f"{name}Target"}, "sliderPinRigidBody2D": {"ref": f"{name}Body"}}),
    ], children=[
        obj("Clamp0", None, id_=f"{name}Clamp0"),
        obj("Clamp1", [0, travel], id_=f"{name}Clamp1"),
        obj("Target", None, id_=f"{name}Target"),
        {"name": "Rail", "transform": {"position": [0, num(travel / 2), 0.3],
                                       "scale": [0.16, num(length + travel + 0.4), 0.2]},
         "components": [mesh("MATERIAL_BORDERS")]},
        obj("Pin", None, layer="Key", id_=f"{name}Pin", components=[
            comp("Rigidbody2D", {"bodyType": "Kinematic", "gravityScale": 0, "freezeRotation": True}, f"{name}Body"),
            comp("BoxCollider2D", {"size": [0.24, num(length)]}),
        ], children=[
            visual("Shaft", [0, 0], [0.2, length, 0.2], "MATERIAL_PIN"),
            {"name": "Knob", "transform": {"position": [0, num(half - 0.35), -0.8], "scale": [0.5, 0.5, 0.2]},
             "components": [mesh("MATERIAL_SLIDER_KNOB", "mesh_sphere")]},
            obj("Handle", None, components=[
                comp("BoxCollider3D", {"size": [0.9, num(length), 1]}),
                comp("SliderPinObject", {"sliderObject": {"ref": name}, "sliderPinRigidBody2D": {"ref": f"{name}Body"},
                                         "targetObjectRB": {"ref": f"{name}Target"}, "sliderSpeed": 1,
                                         "sliderSpeedClamp": 8, "isLockCamera": False}),
            ]),
        ]),
    ]))


def e_bigball(lv, pos, args):
    """A big ball holding n balls; it splits into them on a cutter."""
    if len(pos) != 1:
        raise LevelError("bigball: X,Y")
    c = point(pos[0], "bigball")
    n = int(args.pop("n", 6))
    size = float(args.pop("size", 1.3))
    colour = int(args.pop("colour", 0))
    name = lv.auto("BigBall", args)
    inner = []
    for i in range(n):
        angle = 2 * math.pi * i / n
        o = ball_object(f"{name}_{i + 1}", [0.22 * math.cos(angle), 0.22 * math.sin(angle)], colour=colour,
                        scale=BALL_SCALE / size, override=BALL_SCALE)
        o["active"] = False
        inner.append(o)
    big = ball_object(name, c, colour=colour, scale=size, big=True)
    big["components"].append(comp("BigBall", {"BreakForce": 4}))
    big["children"] = inner
    lv.add(big)


def e_cutter(lv, pos, args):
    """A blade that splits a big ball touching it."""
    if len(pos) != 2:
        raise LevelError("cutter: X,Y W")
    c = point(pos[0], "cutter")
    w = float(pos[1])
    rot = float(args.pop("rot", 0))
    name = lv.auto("Cutter", args)
    lv.add(obj(name, c, rot, [num(w), 0.16, 0.5], layer="Big Ball Cutter", components=[
        mesh("MATERIAL_CUTTER", "mesh_cube"), comp("BoxCollider2D", {"size": [1, 1]})]))


def e_sphere(lv, pos, args):
    """A round bumper of the bonus levels that swells when a ball hits it."""
    if len(pos) != 1:
        raise LevelError("sphere: X,Y")
    c = point(pos[0], "sphere")
    r = float(args.pop("r", 0.35))
    name = lv.auto("Sphere", args)
    lv.add(obj(name, c, id_=name, components=[
        comp("CircleCollider2D", {"radius": num(r), "material": {"bounciness": 0.5}}),
        comp("BonusLevelSphere", {
            "Visuals": {"ref": f"{name}Visuals"}, "Glow": {"ref": f"{name}Glow"},
            "ScaleAnimation": {"keys": [{"time": 0, "value": 1}, {"time": 0.15, "value": 1.25}, {"time": 0.5, "value": 1}]},
            "GlowScaleAnimation": {"keys": [{"time": 0, "value": 0}, {"time": 0.15, "value": 1.4}, {"time": 0.5, "value": 0}]}}),
    ], children=[
        obj("Visuals", None, scale=[2 * r, 2 * r, 2 * r], id_=f"{name}Visuals",
            components=[mesh("MATERIAL_SPHERE", "mesh_sphere")]),
        obj("Glow", None, id_=f"{name}Glow", children=[
            visual("Halo", [0, 0], [2 * r, 2 * r, 0.2], "MATERIAL_SPHERE_GLOW", "mesh_sphere")]),
    ]))



def e_key(lv, pos, args):
    """A chest-key spot: the first active ball touching it collects the key (when the level offers one)."""
    if len(pos) != 1:
        raise LevelError("key: X,Y")
    c = point(pos[0], "key")
    name = lv.auto("Key", args)
    lv.add(obj(name, c, id_=name, components=[
        comp("CircleCollider2D", {"radius": 0.45, "isTrigger": True}),
        comp("ChestKeyObject", {"particles": {"ref": f"{name}Sparkle"}}),
    ], children=[
        obj("Sparkle", [0, 0], id_=f"{name}Sparkle", children=[
            visual("Halo", [0, 0], [1.1, 1.1, 0.05], "MATERIAL_SPHERE_GLOW", "mesh_sphere")]),
        visual("Bow", [0, 0.22], [0.42, 0.42, 0.12], "MATERIAL_BALL_COIN", "mesh_sphere"),
        visual("Shaft", [0, -0.12], [0.1, 0.5, 0.1], "MATERIAL_BALL_COIN", "mesh_cube"),
        visual("Bit", [0.1, -0.3], [0.16, 0.08, 0.1], "MATERIAL_BALL_COIN", "mesh_cube"),
    ]))


GUIDE_DEPTH = -2.0           # guides stand this far in front of the level (z), the hand over every part
GUIDE_HAND = "sprite_guide_hand"
GUIDE_HAND_PRESSED = "sprite_guide_hand_pressed"


def guide_picture(name, id_, sprite, alpha=0):
    """A guide's hand picture (a path hand's is clear until its guide fades it in)."""
    return {"name": name, "components": [comp("SpriteRenderer", {"sprite": sprite, "color": [1, 1, 1, alpha]}, id_)]}


def e_guide(lv, pos, args):
    """guide X,Y [X,Y ...] top=Y bottom=Y [noline]: a hand moving along the path through the points, shown once a
    ball falls below `top` and hidden once one falls below `bottom` or a finger touches near the path; the path is
    drawn as a line unless `noline`."""
    points = [p for p in pos if "," in p]
    if not points:
        raise LevelError("guide: at least one x,y")
    points = [point(p, "guide") for p in points]
    flag = {p for p in pos if "," not in p}
    if flag - {"noline"}:
        raise LevelError(f"guide: unknown flag {sorted(flag - {'noline'})[0]}")
    if "top" not in args or "bottom" not in args:
        raise LevelError("guide: top=Y bottom=Y")
    try:
        top, bottom = float(args.pop("top")), float(args.pop("bottom"))
    except ValueError:
        raise LevelError("guide: top and bottom are numbers")
    if bottom >= top:
        raise LevelError("guide: bottom is below top")
    name = lv.auto("Guide", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    way = [obj(f"Point{i + 1}", p, id_=n(f"Point{i + 1}")) for i, p in enumerate(points)]
    line = obj("Line", id_=n("Line"), components=[comp("LineRenderer", {
        "useWorldSpace": True, "widthMultiplier": 0.18,
        "colorGradient": {"colorKeys": [{"color": "#58C35A", "time": 0}],
                          "alphaKeys": [{"alpha": 0.45, "time": 0}, {"alpha": 0.95, "time": 1}]}}, n("LineRenderer"))])
    line["active"] = False
    hand = obj("Hand", id_=n("Hand"), children=[guide_picture("Picture", n("HandPicture"), GUIDE_HAND)])
    hand["active"] = False
    o = obj(name, id_=name, components=[comp("TutorHandObject", {
        "_hand": {"ref": n("Hand")}, "_handSR": {"ref": n("HandPicture")}, "_topPoint": {"ref": n("Top")},
        "_bottomPoint": {"ref": n("Bottom")}, "_wayPoints": [{"ref": n(f"Point{i + 1}")} for i in range(len(points))],
        "_isShowLine": "noline" not in flag, "_tutorLine": {"ref": n("LineRenderer")}})],
        children=[obj("Top", [0, top], id_=n("Top")), obj("Bottom", [0, bottom], id_=n("Bottom"))] + way + [line, hand])
    o["transform"] = {"position": [0, 0, GUIDE_DEPTH]}
    lv.add(o)


def e_pot(lv, pos, args):
    """The swaying pot of a bonus level: a queue of coin balls, each tap releases the next one."""
    if len(pos) != 1:
        raise LevelError("pot: X,Y")
    c = point(pos[0], "pot")
    try:
        count = int(args.pop("balls", 10))
        speed = float(args.pop("speed", 1))
        amp = float(args.pop("amp", 3))
    except ValueError:
        raise LevelError("pot: balls is a whole number, speed and amp numbers")
    if count < 1:
        raise LevelError("pot: balls is 1 or more")
    name = lv.auto("Pot", args)
    level = lv.root_components[0]["fields"]
    if not level.get("OverrideMaxBallsCount"):
        level["OverrideMaxBallsCount"] = count  # the stars count the pot's balls

    def coin(n):
        # Waiting in the pot: out of play, held still; the pot lets it fall.
        o = ball_object(f"{name}{n}", [0, 0], kind="grey")
        o["id"] = f"{name}{n}"
        o["components"][0]["fields"] = {"bodyType": "Kinematic"}
        o["components"][2]["fields"]["material"] = "MATERIAL_BALL_COIN"
        return o

    queue = [coin(f"Coin{i + 1}") for i in range(count)]
    extra = coin("ExtraCoin")
    # The rail it sways along, outside the pot (it stays).
    lv.add(obj(f"{name}Rail", [0, c[1] + 0.55], scale=[num(2 * amp + 1.6), 0.12, 0.3],
               components=[mesh("MATERIAL_BORDERS")]))
    lv.add(obj(name, c, id_=name, components=[
        comp("BallsPot", {"BallsToActivate": refs([q["id"] for q in queue]), "BallOneMoreCoin": {"ref": extra["id"]},
                          "Glow": {"ref": f"{name}Glow"}, "TapToReleaseText": {"ref": f"{name}Prompt"},
                          "Speed": num(speed), "Amplitude": num(amp)}),
    ], children=[
        visual("Hanger", [0, 0.45], [0.14, 0.3, 0.2], "MATERIAL_PIN"),
        visual("Left", [-0.36, 0.02], [0.14, 0.62, 0.5], "MATERIAL_MECHANISM", rot=-20),
        visual("Right", [0.36, 0.02], [0.14, 0.62, 0.5], "MATERIAL_MECHANISM", rot=20),
        obj("Glow", [0, 0], id_=f"{name}Glow", children=[
            {"name": "Halo", "transform": {"position": [0, 0, 0.25], "scale": [0.62, 0.62, 0.1]},
             "components": [mesh("MATERIAL_SPHERE_GLOW", "mesh_sphere")]}]),
        # The tap prompt the pot shows while it waits for a tap: a soft ring with a fingertip dot under it.
        dict(obj("Prompt", [0, -0.95], id_=f"{name}Prompt", children=[
            {"name": "Ring", "transform": {"scale": [0.8, 0.8, 0.05]},
             "components": [mesh("MATERIAL_SPHERE_GLOW", "mesh_sphere")]},
            {"name": "Dot", "transform": {"position": [0, 0, -0.1], "scale": [0.3, 0.3, 0.1]},
             "components": [mesh("MATERIAL_BUTTON", "mesh_sphere")]}]), active=False),
    ] + queue + [extra]))


ENTRIES = {
    "level": e_level,
    "wall": e_wall,
    "box": e_box,
    "pin": e_pin,
    "balls": e_balls,
    "group": e_group,
    "end": e_end,
    "push": e_push,
    "spikes": e_spikes,
    "glass": e_glass,
    "bowl": e_bowl,
    "rotate": e_rotate,
    "button": e_button,
    "bulb": e_bulb,
    "clock": e_clock,
    "slider": e_slider,
    "bigball": e_bigball,
    "cutter": e_cutter,
    "sphere": e_sphere,
    "key": e_key,
    "pot": e_pot,
    "guide": e_guide,
}

sys.path.insert(0, HERE)
import mechanisms  # noqa: E402  (the moving and transforming mechanisms)

ENTRIES.update(mechanisms.entries(sys.modules[__name__]))
FIRST_ENTRIES = {"level", "chunk"}


def parse_line(line):
    try:
        words = shlex.split(line, comments=True)
    except ValueError as e:
        raise LevelError(str(e))
    pos, args = [], {}
    for w in words[1:]:
        if "=" in w:
            k, v = w.split("=", 1)
            args[k] = v
        else:
            pos.append(w)
    return words[0] if words else None, pos, args


def expand(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    lv = Level(path)
    for n, line in enumerate(lines, 1):
        where = f"{os.path.relpath(path, REPO)}:{n}"
        stripped = line.strip()
        if not stripped or stripped.startswith("#"):
            continue
        try:
            if stripped.startswith("raw "):
                e_raw(lv, [], {}, stripped[4:])
                continue
            kind, pos, args = parse_line(stripped)
            if kind not in ENTRIES:
                raise LevelError(f"unknown entry '{kind}'")
            if kind not in FIRST_ENTRIES and lv.name is None:
                raise LevelError("the first entry is 'level NAME'")
            ENTRIES[kind](lv, pos, args)
            if args:
                raise LevelError(f"{kind}: unknown field {sorted(args)[0]}")
        except LevelError as e:
            raise LevelError(f"{where}: {e}")
    if lv.name is None:
        raise LevelError(f"{os.path.relpath(path, REPO)}: no 'level' entry")
    if len(lv.stack) > 1:
        raise LevelError(f"{os.path.relpath(path, REPO)}: a group is not closed with 'end'")
    expected = os.path.splitext(os.path.basename(path))[0]
    if lv.name != expected:
        raise LevelError(f"{os.path.relpath(path, REPO)}: the level is named {lv.name}, the file {expected}")
    return lv


# ---- output ----------------------------------------------------------------

def dump(v, indent=0, width=110):
    """JSON with every value that fits on a line kept on one line."""
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 1)
    if isinstance(v, dict):
        items = []
        for k, x in v.items():
            key = json.dumps(k)
            inline = json.dumps(x, ensure_ascii=False)
            body = inline if len(inline) + len(pad) + len(key) + 2 <= width else dump(x, indent + 1, width)
            items.append(f"{pad}{key}: {body}")
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(x, indent + 1, width) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def render(lv):
    return dump(lv.document()) + "\n"


# ---- catalogue -------------------------------------------------------------

def catalogue_path(assets):
    return os.path.join(assets, "catalogue.json")


def catalogue_problems(catalogue, lv):
    for entry in catalogue["assets"]:
        if entry.get("key") == lv.name:
            if entry.get("file") != f"{lv.folder}/{lv.name}.json" or entry.get("type") != "prefab":
                return f"catalogue entry {lv.name} is not the prefab {lv.folder}/{lv.name}.json"
            has = "levelLabel" in entry.get("labels", [])
            if has != lv.label:
                return f"catalogue entry {lv.name} {'has' if has else 'lacks'} the label levelLabel"
            return None
    return f"catalogue has no entry {lv.name}"


def catalogue_fix(catalogue, lv):
    for entry in catalogue["assets"]:
        if entry.get("key") == lv.name:
            entry["type"] = "prefab"
            entry["file"] = f"{lv.folder}/{lv.name}.json"
            labels = [l for l in entry.get("labels", []) if l != "levelLabel"]
            if lv.label:
                labels.append("levelLabel")
            if labels:
                entry["labels"] = labels
            else:
                entry.pop("labels", None)
            return
    entry = {"key": lv.name, "type": "prefab", "file": f"{lv.folder}/{lv.name}.json"}
    if lv.label:
        entry["labels"] = ["levelLabel"]
    catalogue["assets"].append(entry)


# ---- main ------------------------------------------------------------------

def sources(folder, only):
    names = sorted(f for f in os.listdir(folder) if f.endswith(".lvl"))
    if only:
        names = [f for f in names if os.path.splitext(f)[0] in only]
    return [os.path.join(folder, f) for f in names]


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    mode = p.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true", help="write the level files and catalogue entries")
    mode.add_argument("--check", action="store_true", help="fail when a shipped file differs from its source")
    mode.add_argument("--print", action="store_true", help="print the expansion of the named levels")
    p.add_argument("--sources", default=LEVEL_SOURCES)
    p.add_argument("--assets", default=os.path.join(REPO, "assets"))
    p.add_argument("names", nargs="*", help="only these levels")
    a = p.parse_args(argv)

    faults = []
    levels = []
    folders = [a.sources] + ([CHUNK_SOURCES] if a.sources == LEVEL_SOURCES else [])
    for path in [p for folder in folders for p in sources(folder, set(a.names))]:
        try:
            levels.append(expand(path))
        except LevelError as e:
            faults.append(str(e))
    with open(catalogue_path(a.assets), encoding="utf-8") as f:
        catalogue = json.load(f)

    changed_catalogue = False
    for lv in levels:
        text = render(lv)
        target = os.path.join(a.assets, lv.folder, lv.name + ".json")
        if a.print:
            sys.stdout.write(text)
            continue
        if a.write:
            old = None
            if os.path.exists(target):
                with open(target, encoding="utf-8") as f:
                    old = f.read()
            if old != text:
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
                print(f"wrote {os.path.relpath(target, REPO)}")
            if catalogue_problems(catalogue, lv):
                catalogue_fix(catalogue, lv)
                changed_catalogue = True
            continue
        try:
            with open(target, encoding="utf-8") as f:
                shipped = f.read()
        except OSError:
            shipped = None
        if shipped != text:
            faults.append(f"{os.path.relpath(target, REPO)}: differs from its source "
                          f"{os.path.relpath(lv.source, REPO)} (run tools/levelgen/levelgen.py --write)")
        problem = catalogue_problems(catalogue, lv)
        if problem:
            faults.append(f"{os.path.relpath(catalogue_path(a.assets), REPO)}: {problem}")
    if changed_catalogue:
        with open(catalogue_path(a.assets), "w", encoding="utf-8") as f:
            f.write(json.dumps(catalogue, indent=2, ensure_ascii=False) + "\n")
        print("updated assets/catalogue.json")
    for fault in faults:
        print(fault, file=sys.stderr)
    if a.check and not faults:
        print(f"levelgen: {len(levels)} level files match their sources")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
