"""levelgen entries of the moving and transforming mechanisms.

Each entry builds the objects of one mechanism with the references between
them named after the entry's object (`Mill1Body`, `Portal1In`...), so a level
may hold any number of each. README.md lists the entries and their fields.
"""

import math

# Bound to levelgen's own helpers by entries(), so errors and objects are its own.
LevelError = comp = num = obj = pair = point = visual = ball_object = None
direction = pin_visuals = push_object = segment = guide_picture = None
GUIDE_DEPTH = GUIDE_HAND = GUIDE_HAND_PRESSED = None
hint = None

MECH = "MATERIAL_MECHANISM"
PIN = "MATERIAL_PIN"
HUB = "MATERIAL_PIN_RING"
DANGER = "MATERIAL_TRAP"
SHELF = "MATERIAL_PLATFORMS2"
PLANK = "MATERIAL_BOWL"
WALL = "MATERIAL_PLATFORMS1"
ICE = "MATERIAL_ICE"
LAVA = "MATERIAL_LAVA"
WATER = "MATERIAL_WATER"
SPARK = "MATERIAL_ELECTRIC"
BOMB = "MATERIAL_BOMB"
BUMPER_FACE = "MATERIAL_BUMPER_FACE"  # white: the face takes its rule colour
SPHERE = "mesh_sphere"
ROUND = "mesh_roundedbox"


def ref(id_):
    return {"ref": id_}


def flt(args, key, default):
    try:
        return float(args.pop(key, default))
    except ValueError:
        raise LevelError(f"{key}: expected a number")


def whole(args, key, default):
    try:
        return int(args.pop(key, default))
    except ValueError:
        raise LevelError(f"{key}: expected a whole number")


def flags(pos, allowed, what):
    extra = set(pos) - set(allowed)
    if extra:
        raise LevelError(f"{what}: unknown flag {sorted(extra)[0]}")
    return set(pos)


def at(pos, what, count=1):
    if len(pos) < count:
        raise LevelError(f"{what}: {' '.join(['x,y'] * count)} needed")
    return [point(p, what) for p in pos[:count]], pos[count:]


def hub(size=0.5):
    return visual("Hub", [0, 0], [size, size, 0.6], HUB, SPHERE)


def label(name, id_, text=""):
    """A mechanism's number as world text: white bold with a dark outline, in front of the mechanism and the balls."""
    return {"name": name, "transform": {"position": [0, 0, -0.4]}, "components": [
        comp("TextRenderer", {"text": text, "fontSize": 64, "characterSize": 0.011, "bold": True, "color": "#FFFFFF",
                              "outlineColor": "#2E3440", "outlineWidth": 4}, id_)]}


def curve01():
    return {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}


def template_ball(lv):
    """One switched-off ball the spawning mechanisms of a level copy."""
    tid = "TemplateBall"
    if tid not in lv.ids:
        lv.ids.add(tid)
        o = obj("TemplateBall", scale=[0.5, 0.5, 0.5], layer="ActiveBall", components=[
            comp("Rigidbody2D", {"bodyType": "Dynamic"}),
            comp("CircleCollider2D", {"radius": 0.5}),
            comp("MeshRenderer", {"mesh": SPHERE, "material": "MATERIAL_BALL_COLOR_0"}),
            comp("BallObject", {"ballType": "ACTIVE"}, tid)])
        o["active"] = False
        lv.children.insert(0, o)
    return tid


# ---- turning and sliding ---------------------------------------------------

def e_rotator(lv, pos, args):
    """rotator X,Y [len=4] [step=90] [turn=0.6] [rot=0] [switch]: a plank turned by each tap."""
    (c,), rest = at(pos, "rotator")
    f = flags(rest, {"switch"}, "rotator")
    length = flt(args, "len", 4)
    name = lv.auto("Rotator", args)
    lv.add(obj(name, c, flt(args, "rot", 0), components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}, f"{name}Body"),
        comp("BoxCollider2D", {"size": [num(length), 0.3]}),
        comp("BoxCollider3D", {"size": [num(length), 1.2, 1]}, f"{name}Touch"),
        comp("TubeRotatingObject", {"body": ref(f"{name}Body"), "touchCollider": ref(f"{name}Touch"),
                                    "turnTime": flt(args, "turn", 0.6), "stepAngle": flt(args, "step", 90),
                                    "isSwitcherMode": "switch" in f}),
    ], children=[visual("Plank", [0, 0], [length, 0.3, 0.5], MECH), hub()]))


def e_spinner(lv, pos, args):
    """spinner X,Y planks=DX,DY,LEN,ROT;... [step=90] [touch=W,H] [switch]: planks turned together about X,Y."""
    (c,), rest = at(pos, "spinner")
    f = flags(rest, {"switch"}, "spinner")
    name = lv.auto("Spinner", args)
    try:
        planks = [[float(v) for v in p.split(",")] for p in args.pop("planks").split(";")]
    except (KeyError, ValueError):
        raise LevelError("spinner: planks=dx,dy,len,rot;...")
    if any(len(p) != 4 for p in planks):
        raise LevelError("spinner: each plank is dx,dy,len,rot")
    touch = pair(args.pop("touch", "3,3"), "spinner touch")
    bodies = []
    for i, (dx, dy, ln, rot) in enumerate(planks):
        bid = f"{name}Plank{i}Body"
        bodies.append(ref(bid))
        # The planks are the spinner's siblings: it places each body itself.
        lv.add(obj(f"{name}Plank{i}", [c[0] + dx, c[1] + dy], rot, [ln, 0.3, 0.5], components=[
            comp("MeshRenderer", {"mesh": ROUND, "material": MECH}),
            comp("Rigidbody2D", {"bodyType": "Kinematic"}, bid),
            comp("BoxCollider2D", {"size": [1, 1]})]))
    lv.add(obj(name, c, components=[
        comp("BoxCollider3D", {"size": [num(touch[0]), num(touch[1]), 1]}, f"{name}Touch"),
        comp("MultipleObjectRotator", {"bodies": bodies, "touchCollider": ref(f"{name}Touch"),
                                       "turnTime": flt(args, "turn", 0.6), "stepAngle": flt(args, "step", 90),
                                       "isSwitcherMode": "switch" in f}),
    ], children=[hub()]))


def e_flap(lv, pos, args):
    """flap X,Y [len=3] [from=-35] [left=35] [right=-35]: a flap a tap flips between two angles."""
    (c,), rest = at(pos, "flap")
    flags(rest, set(), "flap")
    length = flt(args, "len", 3)
    name = lv.auto("Flap", args)
    lv.add(obj(name, c, flt(args, "from", -35), id_=name, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}),
        comp("BoxCollider2D", {"size": [num(length), 0.3]}),
        comp("BoxCollider3D", {"size": [num(length), 1.2, 1]}, f"{name}Touch"),
        comp("Obj_Switcher", {"rootTransofrm": ref(name), "touchCollider": ref(f"{name}Touch"),
                              "speedRotate": flt(args, "speed", 0.4), "maxRotateLeft": flt(args, "left", 35),
                              "maxRotateRight": flt(args, "right", -35)}),
    ], children=[visual("Plank", [0, 0], [length, 0.3, 0.5], MECH), hub(0.45)]))


def e_mill(lv, pos, args):
    """mill X,Y [len=3] [speed=60] [arms=2] [ccw]: arms turning on their own."""
    (c,), rest = at(pos, "mill")
    f = flags(rest, {"ccw"}, "mill")
    length = flt(args, "len", 3)
    arms = whole(args, "arms", 2)
    name = lv.auto("Mill", args)
    kids = [obj(f"Arm{i}", None, 180 / arms * i, [length, 0.28, 0.5], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": MECH}), comp("BoxCollider2D", {"size": [1, 1]})])
        for i in range(arms)]
    lv.add(obj(name, c, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}, f"{name}Body"),
        comp("Obj_Mill", {"rotatingBody": ref(f"{name}Body"), "speed": flt(args, "speed", 60),
                          "bLeftRotate": "ccw" in f}),
    ], children=kids + [hub()]))


def e_sidemover(lv, pos, args):
    """sidemover X,Y [w=2] [amp=2] [period=3]: a plank swinging from side to side about x = 0."""
    (c,), rest = at(pos, "sidemover")
    flags(rest, set(), "sidemover")
    w = flt(args, "w", 2)
    name = lv.auto("Slider", args)
    lv.add(obj(name, c, 0, [w, 0.3, 0.6], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": MECH}),
        comp("Rigidbody2D", {"bodyType": "Kinematic"}), comp("BoxCollider2D", {"size": [1, 1]}),
        comp("SideMover", {"Amplitude": flt(args, "amp", 2), "Period": flt(args, "period", 3)})]))


def e_mover(lv, pos, args):
    """mover X,Y W,H [offset=0,3] [period=3] [shift=0]: a block going to X,Y+offset and back."""
    (c,), rest = at(pos, "mover")
    if not rest:
        raise LevelError("mover: x,y w,h")
    size = pair(rest[0], "mover size")
    flags(rest[1:], set(), "mover")
    name = lv.auto("Mover", args)
    off = pair(args.pop("offset", "0,3"), "mover offset")
    lv.add(obj(name, c, 0, [size[0], size[1], 0.6], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": MECH}),
        comp("Rigidbody2D", {"bodyType": "Kinematic"}), comp("BoxCollider2D", {"size": [1, 1]}),
        comp("RigidbodyCustomMover", {"Offset": [num(off[0]), num(off[1])], "Period": flt(args, "period", 3),
                                      "StartTimeShift": flt(args, "shift", 0)})]))


def e_magnet(lv, pos, args):
    """magnet X,Y [len=4] [radius=4] [force=6] [rot=0] [repel]: a bar pulling (or pushing) along its +x side; tap its knob."""
    (c,), rest = at(pos, "magnet")
    f = flags(rest, {"repel"}, "magnet")
    length = flt(args, "len", 4)
    radius = flt(args, "radius", 4)
    force = flt(args, "force", 6)
    attract = "repel" not in f
    name = lv.auto("Magnet", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    knob = [-0.55, length / 2 - 0.3]
    tip = hint(args, "magnet", {"attract": True, "repel": False}, "MagnetTutorialController", n("Object"), knob)
    w = radius + 0.22856252  # the field reaches this far out from the bar
    lv.add(obj(name, c, flt(args, "rot", 0), components=[
        comp("BoxCollider2D", {"size": [0.48569536, num(length)]}, n("Bar")),
        comp("BoxCollider3D", {"size": [1, num(length), 1]}, n("BarTouch")),
        comp("MagneticPlatformObject", {
            "button": ref(n("Button")), "forceField": ref(n("Field")), "meshes": ref(n("Meshes")),
            "arrows": ref(n("Arrows")), "particles": ref(n("Particles")),
            "platformCollider2d": ref(n("Bar")), "platformCollider": ref(n("BarTouch")),
            "magnetHandle": ref(n("KnobView")), "magnetCollider": ref(n("KnobTouch")),
            "platformMesh": ref(n("BarMesh")), "platformLength": num(length), "force": num(force),
            "radius": num(radius), "isAttract": attract}, n("Object")),
        comp("MagneticPlatformMeshes", {"magnet": ref(n("Knob")), "timeEnd": 0.4,
                                        "meshRenderers": [ref(n("BarView"))],
                                        "materialRed": "MATERIAL_MAGNET_RED", "materialBlue": MECH}, n("Meshes")),
        comp("MagneticPlatformArrows", {"MagneticPlatformMeshes": ref(n("Meshes")), "arrows": [ref(n("Arrow"))]},
             n("Arrows")),
    ], children=[
        obj("BarMesh", None, 90, [length, 1, 1], id_=n("BarMesh"), children=[
            obj("Bar", scale=[1, 0.48, 0.45], components=[
                comp("MeshRenderer", {"mesh": ROUND, "material": MECH}, n("BarView"))])]),
        obj("Knob", knob, id_=n("Knob"), components=[
            comp("SphereCollider3D", {"radius": 0.6}, n("KnobTouch")),
            comp("MagneticPlatformButtonObject", {"magneticPlatform": ref(n("Object"))}, n("Button")),
        ], children=[obj("Ball", scale=[0.6, 0.6, 0.6], components=[
            comp("MeshRenderer", {"mesh": SPHERE, "material": PIN}, n("KnobView"))])]),
        obj("Field", components=[
            comp("BoxCollider2D", {"size": [num(w), num(length - 0.1)], "offset": [num(w / 2), 0], "isTrigger": True},
                 n("FieldBox")),
            comp("MagneticPlatformForceField", {"boxCollider2d": ref(n("FieldBox")), "length": num(length),
                                                "radius": num(radius), "isAttract": attract, "force": num(force)},
                 n("Field"))]),
        obj("Arrow", [1, 0], components=[comp("MagneticPlatformArrow", None, n("Arrow"))]),
        obj("Particles", components=[comp("ParticleSystem", None, n("Stream")),
                                     comp("MagneticPlatformParticles", {"particles": ref(n("Stream"))},
                                          n("Particles"))]),
    ] + ([tip] if tip else [])))


# ---- carrying and throwing -------------------------------------------------

def passage(lv, kind, pos, args):
    (a, b), rest = at(pos, kind, 2)
    flags(rest, set(), kind)
    size = pair(args.pop("size", "1.6,0.5"), f"{kind} size")
    out_rot = flt(args, "outrot", 0)
    name = lv.auto(kind.capitalize(), args)
    return name, a, b, size, out_rot


def e_portal(lv, pos, args):
    """portal IN_X,IN_Y OUT_X,OUT_Y [size=1.6,0.5] [outrot=0] [delay=0.3]: balls entering IN leave OUT downwards."""
    name, a, b, size, out_rot = passage(lv, "portal", pos, args)
    delay = flt(args, "delay", 0.3)
    lv.add(obj(name, components=[
        comp("PortalObject", {"portalInput": ref(f"{name}In"), "portalOutput": ref(f"{name}Out"),
                              "delayTime": delay}, f"{name}Object")], children=[
        obj("In", a, id_=f"{name}In", components=[
            comp("BoxCollider2D", {"size": [num(size[0]), num(size[1])], "isTrigger": True}),
            comp("PortalInputTrigger", {"portal": ref(f"{name}Object")})],
            children=[visual("Look", [0, -size[1] / 2], [size[0], 0.16, 0.5], MECH)]),
        obj("Out", b, out_rot, id_=f"{name}Out",
            children=[visual("Look", [0, 0.35], [size[0], 0.16, 0.5], MECH)]),
    ]))


def e_crossroad(lv, pos, args):
    """crossroad EN_X,EN_Y EX_X,EX_Y [size=1.6,0.5] [outrot=0] [mult=1]: balls entering come out at the exit as fast as they went in."""
    name, a, b, size, out_rot = passage(lv, "crossroad", pos, args)
    mult = flt(args, "mult", 1)
    lv.add(obj(name, components=[
        comp("CrossroadObject", {"enter": ref(f"{name}Enter"), "exit": ref(f"{name}Exit"),
                                 "timeMultiplier": mult}, f"{name}Object")], children=[
        obj("Enter", a, id_=f"{name}Enter", components=[
            comp("BoxCollider2D", {"size": [num(size[0]), num(size[1])], "isTrigger": True}),
            comp("CrossroadEnter", {"transporter": ref(f"{name}Object")})],
            children=[visual("Look", [0, -size[1] / 2], [size[0], 0.16, 0.5], SHELF)]),
        obj("Exit", b, out_rot, id_=f"{name}Exit",
            children=[visual("Look", [0, 0.35], [size[0], 0.16, 0.5], SHELF)]),
    ]))


def e_trampoline(lv, pos, args):
    """trampoline X,Y [w=2] [rot=0] [to=X,Y] [mult=1]: balls are sent along the mirror direction, or towards local point `to`."""
    (c,), rest = at(pos, "trampoline")
    flags(rest, set(), "trampoline")
    w = flt(args, "w", 2)
    fields = {"velocityMultiplier": flt(args, "mult", 1)}
    if "to" in args:
        d = pair(args.pop("to"), "trampoline to")
        fields.update({"useCustomDirection": True, "customDirection": [num(d[0]), num(d[1])]})
    name = lv.auto("Trampoline", args)
    lv.add(obj(name, c, flt(args, "rot", 0), [w, 0.35, 0.6], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": MECH}),
        comp("BoxCollider2D", {"size": [1, 1]}), comp("TramplineMapObject", fields)]))


def e_cannon(lv, pos, args):
    """cannon X,Y [angle=-50] [force=10] [wait=0.6]: takes the balls that fall in, tilts by `angle` and fires them."""
    (c,), rest = at(pos, "cannon")
    flags(rest, set(), "cannon")
    name = lv.auto("Cannon", args)
    lv.add(obj(name, c, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}, f"{name}Body"),
        comp("CannonObject", {"cannonRigidbody": ref(f"{name}Body"), "TargetAngle": flt(args, "angle", -50),
                              "pushForce": flt(args, "force", 10), "TimeToShoot": flt(args, "wait", 0.6)},
             f"{name}Object"),
    ], children=[
        obj("Floor", [0, -0.6], 0, [1.4, 0.2, 0.6], components=[
            comp("MeshRenderer", {"mesh": ROUND, "material": MECH}), comp("BoxCollider2D", {"size": [1, 1]})]),
        obj("Mouth", components=[
            comp("BoxCollider2D", {"size": [1, 1], "isTrigger": True}),
            comp("CannonTriggerInput", {"cannonObject": ref(f"{name}Object"), "cannonMesh": ref(f"{name}Barrel"),
                                        "ShootAnimation": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.6},
                                                                    {"time": 2, "value": 1}]}})]),
        obj("Barrel", id_=f"{name}Barrel", children=[
            visual("Left", [-0.65, 0.1], [0.15, 1.2, 0.6], MECH),
            visual("Right", [0.65, 0.1], [0.15, 1.2, 0.6], MECH)]),
    ]))


def e_fan(lv, pos, args):
    """fan X,Y W,H [power=40] [rot=0]: blows balls and drops along its up axis, weaker with height."""
    (c,), rest = at(pos, "fan")
    if not rest:
        raise LevelError("fan: x,y w,h")
    size = pair(rest[0], "fan size")
    flags(rest[1:], set(), "fan")
    name = lv.auto("Fan", args)
    w, h = size
    lv.add(obj(name, c, flt(args, "rot", 0), components=[
        comp("CapsuleCollider2D", {"size": [num(w), num(h)], "offset": [0, num(h / 2)], "isTrigger": True}),
        comp("AirFan", {"Power": flt(args, "power", 40), "FluctuationAmount": 0.1, "Mesh": ref(f"{name}Blades")}),
    ], children=[
        obj("Base", [0, -0.15], 0, [w * 0.8, 0.3, 0.6], components=[
            comp("MeshRenderer", {"mesh": ROUND, "material": WALL}), comp("BoxCollider2D", {"size": [1, 1]})]),
        obj("Blades", [0, 0.1], id_=f"{name}Blades", children=[visual("Blade", [0, 0], [w * 0.7, 0.12, 0.3], MECH)]),
    ]))


# ---- counting --------------------------------------------------------------

GATES = {"add": "ComponentAddition", "times": "ComponentMultiplier", "sub": "ComponentSubtraction"}


def e_gate(lv, pos, args):
    """gate X,Y add|times|sub N [w=2.4] [hidden]: a bar that adds, multiplies or takes away balls passing down through it."""
    (c,), rest = at(pos, "gate")
    if len(rest) < 2 or rest[0] not in GATES:
        raise LevelError("gate: x,y add|times|sub N")
    kind = rest[0]
    try:
        value = int(rest[1])
    except ValueError:
        raise LevelError("gate: N is a whole number")
    f = flags(rest[2:], {"hidden", "linear"}, "gate")
    w = flt(args, "w", 2.4)
    name = lv.auto("Gate", args)
    fields = {"collisionDetector": ref(f"{name}Detector"), "label": ref(f"{name}Label")}
    fields.update({"multiplier": value, "yOffset": 0.3} if kind == "times" else {"value": value})
    if "hidden" in f:
        fields["isHidden"] = True
    body, mover = [], []
    if "move" in args:
        # The mover swings the gate about x = 0 until the first ball touches it.
        mid = f"{name}Mover"
        fields["sideMover"] = ref(mid)
        body = [comp("Rigidbody2D", {"bodyType": "Kinematic"})]
        mover = [comp("MathObjectSideMover", {"Amplitude": flt(args, "move", 2), "Period": flt(args, "period", 3),
                                              "Movement": "Linear" if "linear" in f else "Sinus"}, mid)]
    elif "linear" in f or "period" in args:
        raise LevelError("gate: linear and period= go with move=AMP")
    lv.add(obj(name, c, components=body + [
        comp("BoxCollider2D", {"size": [num(w), 0.5], "isTrigger": True}),
        comp("CollisionDetector", None, f"{name}Detector"),
        comp(GATES[kind], fields),
    ] + mover, children=[visual("Bar", [0, 0], [w, 0.12, 0.3], DANGER if kind == "sub" else MECH),
                         obj("Label", [0, 0.45], children=[label("Text", f"{name}Label")])]))


def e_chain(lv, pos, args):
    """chain X,Y [links=5] [link=1] [limit=5]: hinged links fixed at both ends that break after `limit` balls."""
    (c,), rest = at(pos, "chain")
    flags(rest, set(), "chain")
    links = whole(args, "links", 5)
    link = flt(args, "link", 1)
    limit = whole(args, "limit", 5)
    if links < 2:
        raise LevelError("chain: at least two links")
    name = lv.auto("Chain", args)
    x0 = -(links - 1) * link / 2
    kids = []
    for i in range(links):
        end = i in (0, links - 1)
        comps = [comp("MeshRenderer", {"mesh": ROUND, "material": PIN}),
                 comp("Rigidbody2D", {"bodyType": "Kinematic" if end else "Dynamic"}, f"{name}Link{i}"),
                 comp("BoxCollider2D", {"size": [1, 1]})]
        if i < links - 1:
            comps.append(comp("HingeJoint2D", {"connectedBody": ref(f"{name}Link{i + 1}"), "anchor": [0.5, 0]}))
        kids.append(obj(f"Link{i}", [x0 + i * link, 0], 0, [link, 0.22, 0.3], components=comps))
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(links * link), 1], "offset": [0, 0.6], "isTrigger": True}),
        comp("Chain", {"ballsLimit": limit, "amountLabel": ref(f"{name}Count")})], children=kids))
    lv.add(obj(f"{name}Label", [c[0], c[1] + 1.2], children=[label("Text", f"{name}Count", str(limit))]))


BUMPER_MATHS = {"none", "add", "remove", "multiply"}


def e_bumper(lv, pos, args):
    """bumper X,Y [r=0.8] [math=multiply] [value=3] [hits=5]: a round bumper that bounces balls and adds, takes or copies them."""
    (c,), rest = at(pos, "bumper")
    flags(rest, set(), "bumper")
    r = flt(args, "r", 0.8)
    math_ = args.pop("math", "multiply")
    if math_ not in BUMPER_MATHS:
        raise LevelError("bumper: math is none, add, remove or multiply")
    tid = template_ball(lv)
    name = lv.auto("Bumper", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    colliders = [comp("CircleCollider2D", {"radius": num(r), "material": {"bounciness": b}}, n(f"Ring{i}"))
                 for i, b in enumerate((0.6, 0.5, 0.3))]
    lv.add(obj(name, c, components=colliders + [
        comp("PinballBumper", {"myCollider": ref(n("Ring0")), "myCollider1": ref(n("Ring1")),
                               "myCollider2": ref(n("Ring2")), "view": ref(n("View")), "ballTemplate": ref(tid),
                               "math": math_, "mathValue": whole(args, "value", 3), "perFrameLimit": 4,
                               "bounceMultiplier": 0.9, "bounceMultiplierAfterNHits": 0.8,
                               "bounceMultiplierWhenCounterHasEnded": 0.3, "nHits": whole(args, "hits", 5),
                               "cooldown": 0.5})], children=[
        obj("View", components=[comp("PinballBumperView", {
            "myCollider": ref(n("Ring0")), "multiplierText": ref(n("Label")), "multiplierRenderer": ref(n("Face")),
            "addColor": "#4CBF5C",
            "multiplyColor": "#9B5DE5", "removeColor": "#E8483B", "noneColor": "#B8B8B8"}, n("View"))], children=[
            obj("Face", scale=[2 * r, 2 * r, 0.5], components=[
                comp("MeshRenderer", {"mesh": SPHERE, "material": BUMPER_FACE}, n("Face"))]),
            obj("Label", [0, 0], children=[label("Text", n("Label"))])])]))


# ---- blowing up and breaking -----------------------------------------------

def bomb_object(name, c, radius, mask, dynamic, shown=True):
    o = obj(name, c, layer="Bomb", id_=name, components=[
        comp("Rigidbody2D", {"bodyType": "Dynamic" if dynamic else "Kinematic"}),
        comp("CircleCollider2D", {"radius": 0.4}),
        comp("Bomb", {"triggerMask": mask, "rayMask": 3073, "explosionRadius": num(radius)})], children=[
        visual("Shell", [0, 0], [0.8, 0.8, 0.8], BOMB, SPHERE),
        visual("Fuse", [0.15, 0.45], [0.1, 0.3, 0.1], DANGER, rot=-30)])
    if not shown:
        o["active"] = False
    return o


def e_bomb(lv, pos, args):
    """bomb X,Y [radius=2.5] [mask=1024] [dynamic]: goes off when a ball (a layer of `mask`) hits it."""
    (c,), rest = at(pos, "bomb")
    f = flags(rest, {"dynamic"}, "bomb")
    radius = flt(args, "radius", 2.5)
    mask = whole(args, "mask", 1024)
    lv.add(bomb_object(lv.auto("Bomb", args), c, radius, mask, "dynamic" in f))


def e_platform(lv, pos, args):
    """platform X,Y [w=3] [rot=0]: a floor a blast reaching it removes."""
    (c,), rest = at(pos, "platform")
    flags(rest, set(), "platform")
    w = flt(args, "w", 3)
    name = lv.auto("Platform", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    lv.add(obj(name, c, flt(args, "rot", 0), components=[
        comp("BoxCollider2D", {"size": [num(w), 0.3]}),
        comp("DestructiblePlatformObject", {"parentPointsExplosionDetection": ref(n("Points")),
                                            "parentParticlesBoom": ref(n("Boom")),
                                            "ParentParticlesSmoke": ref(n("Smoke"))})], children=[
        visual("Look", [0, 0], [w, 0.3, 0.6], SHELF),
        obj("Points", id_=n("Points"), children=[obj(f"P{i}", [-w / 2 + w * (i + 0.5) / 3, 0.2]) for i in range(3)]),
        obj("Boom", id_=n("Boom"), children=[obj("Debris", components=[comp("ParticleSystem", {"startSpeed": 6})])]),
        obj("Smoke", id_=n("Smoke"), children=[obj("Puff", components=[comp("ParticleSystem")])])]))


def e_tobomb(lv, pos, args):
    """tobomb X,Y bomb=X,Y [w=2.2] [interval=0.4]: swallows balls and shows a bomb at `bomb` that carries them."""
    (c,), rest = at(pos, "tobomb")
    flags(rest, set(), "tobomb")
    if "bomb" not in args:
        raise LevelError("tobomb: bomb=x,y")
    b = point(args.pop("bomb"), "tobomb bomb")
    w = flt(args, "w", 2.2)
    name = lv.auto("ToBomb", args)
    lv.add(obj(name, c, 0, [w, 0.4, 0.6], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": MECH}), comp("BoxCollider2D", {"size": [1, 1]}),
        comp("BallsToBombConverter", {"IntervalBetweenBalls": flt(args, "interval", 0.4),
                                      "BombToActivate": ref(f"{name}Bomb")})]))
    # The carried bomb rolls but never goes off.
    lv.add(bomb_object(f"{name}Bomb", b, 2.0, 0, True, shown=False))


def e_toballs(lv, pos, args):
    """toballs X,Y out=X,Y [w=1.6] [balls=8]: swallows bombs and lets their balls (or `balls` new ones) out at `out`."""
    (c,), rest = at(pos, "toballs")
    flags(rest, set(), "toballs")
    if "out" not in args:
        raise LevelError("toballs: out=x,y")
    out = point(args.pop("out"), "toballs out")
    w = flt(args, "w", 1.6)
    tid = template_ball(lv)
    name = lv.auto("ToBalls", args)
    lv.add(obj(name, c, 0, [w, 0.4, 0.6], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": MECH}), comp("BoxCollider2D", {"size": [1, 1]}),
        comp("BombToBallsConverter", {"BallsFromNormalBomb": whole(args, "balls", 8), "BallTemplate": ref(tid),
                                      "Output": ref(f"{name}Out")})]))
    lv.add(obj(f"{name}Out", out, id_=f"{name}Out"))


def e_plank(lv, pos, args):
    """plank X,Y W [rot=0] [easier] [durability=1]: a loose plank that breaks when struck hard once it has left its place."""
    (c,), rest = at(pos, "plank")
    if not rest:
        raise LevelError("plank: x,y w")
    try:
        w = float(rest[0])
    except ValueError:
        raise LevelError("plank: w is a number")
    f = flags(rest[1:], {"easier"}, "plank")
    name = lv.auto("Plank", args)
    lv.add(obj(name, c, flt(args, "rot", 0), [w, 0.3, 0.6], components=[
        comp("MeshRenderer", {"mesh": ROUND, "material": PLANK}),
        comp("Rigidbody2D", {"bodyType": "Dynamic"}), comp("BoxCollider2D", {"size": [1, 1]}),
        comp("PlankDestroyer", {"EasierBreak": "easier" in f, "Durability": flt(args, "durability", 1)})]))


def liquid_converter(lv, kind, pos, args):
    (c,), rest = at(pos, kind)
    if "out" not in args:
        raise LevelError(f"{kind}: out=x,y")
    out = point(args.pop("out"), f"{kind} out")
    w = flt(args, "w", 1.6)
    return c, rest, out, w


def e_toliquid(lv, pos, args):
    """toliquid X,Y out=X,Y water|lava [w=1.6]: turns each ball that touches it into a drop at `out`."""
    c, rest, out, w = liquid_converter(lv, "toliquid", pos, args)
    if len(rest) != 1 or rest[0] not in ("water", "lava"):
        raise LevelError("toliquid: x,y water|lava out=x,y")
    lava = rest[0] == "lava"
    name = lv.auto("ToLiquid", args)
    drop = drop_object(f"{name}Drop", out, lava, id_=f"{name}Drop")
    drop["active"] = False
    lv.add(drop)
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(w), 0.4]}),
        comp("ConverterFromBalls", {"DropTemplate": ref(f"{name}Drop"), "Output": ref(f"{name}Out")})], children=[
        visual("Body", [0, 0], [w, 0.4, 0.6], MECH),
        visual("Face", [0, 0.17], [w - 0.2, 0.1, 0.62], LAVA if lava else WATER)]))
    lv.add(obj(f"{name}Out", out, id_=f"{name}Out"))


def e_fromliquid(lv, pos, args):
    """fromliquid X,Y out=X,Y [w=1.6] [lava] [nowater]: turns each drop it takes (water, or also lava) into a ball at `out`."""
    c, rest, out, w = liquid_converter(lv, "fromliquid", pos, args)
    f = flags(rest, {"lava", "nowater"}, "fromliquid")
    if "nowater" in f and "lava" not in f:
        raise LevelError("fromliquid: it takes water, lava or both")
    tid = template_ball(lv)
    name = lv.auto("FromLiquid", args)
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(w), 0.4]}),
        comp("ConverterFromLiquid", {"AcceptWater": "nowater" not in f, "AcceptLava": "lava" in f,
                                     "BallTemplate": ref(tid), "Output": ref(f"{name}Out")})], children=[
        visual("Body", [0, 0], [w, 0.4, 0.6], MECH),
        visual("Face", [0, 0.17], [w - 0.2, 0.1, 0.62], "MATERIAL_BALL_COLOR_0")]))
    lv.add(obj(f"{name}Out", out, id_=f"{name}Out"))


def e_blender(lv, pos, args):
    """blender X,Y [w=2] [size=0.45]: balls bigger than `size` passing through shrink to it."""
    (c,), rest = at(pos, "blender")
    flags(rest, set(), "blender")
    w = flt(args, "w", 2)
    name = lv.auto("Blender", args)
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(w), 0.6], "isTrigger": True}),
        comp("BlenderFunnel", {"minBallSize": flt(args, "size", 0.45)})], children=[
        visual("BladeA", [0, 0], [w * 0.8, 0.1, 0.2], DANGER, rot=20),
        visual("BladeB", [0, 0], [w * 0.8, 0.1, 0.2], DANGER, rot=-20)]))


def e_bigballs(lv, pos, args):
    """bigballs X,Y [cols=3] [rows=1] [size=1]: balls of `size` (scale), bottom row centred on X,Y."""
    (c,), rest = at(pos, "bigballs")
    flags(rest, set(), "bigballs")
    cols, rows = whole(args, "cols", 3), whole(args, "rows", 1)
    size = flt(args, "size", 1)
    gap = flt(args, "gap", size + 0.05)
    base = lv.auto("BigBalls", args)
    x0 = c[0] - gap * (cols - 1) / 2
    for r in range(rows):
        for k in range(cols):
            o = ball_object(f"{base}_{r}_{k}", [x0 + k * gap + (0.02 if r % 2 else 0), c[1] + r * gap], scale=size)
            # The size is kept through the level's random ball sizing.
            for cp in o["components"]:
                if cp["type"] == "BallObject":
                    cp["fields"].update({"isOverrideSize": True, "overrideSize": num(size)})
            lv.add(o)


# ---- liquids, cold and current ---------------------------------------------

def drop_object(name, c, lava, id_=None):
    return obj(name, c, layer="Lava" if lava else "Water", id_=id_, components=[
        comp("Rigidbody2D"), comp("CircleCollider2D", {"radius": 0.12}),
        comp("WaterDropObject", {"isLava": lava})],
        children=[visual("Look", [0, 0], [0.26, 0.26, 0.26], LAVA if lava else WATER, SPHERE)])


def e_drops(lv, pos, args):
    """drops X,Y water|lava [cols=6] [rows=2] [gap=0.25]: a block of liquid drops, bottom row from X,Y."""
    (c,), rest = at(pos, "drops")
    if len(rest) != 1 or rest[0] not in ("water", "lava"):
        raise LevelError("drops: x,y water|lava")
    lava = rest[0] == "lava"
    cols, rows = whole(args, "cols", 6), whole(args, "rows", 2)
    gap = flt(args, "gap", 0.25)
    base = lv.auto("Lava" if lava else "Water", args)
    for r in range(rows):
        for k in range(cols):
            lv.add(drop_object(f"{base}_{r}_{k}", [c[0] + k * gap + (gap / 2 if r % 2 else 0), c[1] + r * gap], lava))


PIPE_KINDS = {"balls": "activeBall", "water": "water", "lava": "lava"}


def e_standpipe(lv, pos, args):
    """standpipe X,Y balls|water|lava [w=1.6] [rate=4] [delay=0.5]: pours along a line of width w for the whole level."""
    (c,), rest = at(pos, "standpipe")
    if len(rest) != 1 or rest[0] not in PIPE_KINDS:
        raise LevelError("standpipe: x,y balls|water|lava")
    kind = PIPE_KINDS[rest[0]]
    w = flt(args, "w", 1.6)
    name = lv.auto("Standpipe", args)
    if kind == "activeBall":
        tid = template_ball(lv)
    else:
        tid = f"{name}Drop"
        d = drop_object(tid, [c[0], c[1]], kind == "lava", id_=tid)
        d["active"] = False
        lv.add(d)
    lv.add(obj(name, c, components=[
        comp("StandpipeObject", {kind: ref(tid), "ballType": kind, "width": num(w),
                                 "countPerSecond": flt(args, "rate", 4), "delayTime": flt(args, "delay", 0.5)})],
        children=[visual("Pipe", [0, 0.35], [w + 0.3, 0.4, 0.6], PIN)]))


def e_ice(lv, pos, args):
    """ice X,Y W,H [float] [permanent]: a zone that coats the balls passing through with ice."""
    (c,), rest = at(pos, "ice")
    if not rest:
        raise LevelError("ice: x,y w,h")
    size = pair(rest[0], "ice size")
    f = flags(rest[1:], {"float", "permanent"}, "ice")
    name = lv.auto("Ice", args)
    coat = obj(f"{name}Coat", components=[
        comp("IceZoneEffect", {"startSize": [1.1, 1.1, 1.1], "endGrowSize": [1.35, 1.35, 1.35],
                               "endMeltSize": [1.1, 1.1, 1.1], "velocityDump": 0.2, "growDuration": 0.5,
                               "freezeDuration": 6, "isPermanent": "permanent" in f}, f"{name}Coat")],
        children=[visual("Shell", [0, 0], [1, 1, 1], ICE, SPHERE)])
    coat["active"] = False
    lv.add(coat)
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(size[0]), num(size[1])], "isTrigger": True}),
        comp("IceZone", {"ballEffect": ref(f"{name}Coat"), "shouldBallsFloatLiquids": "float" in f})],
        children=[visual("Look", [0, 0], [size[0], size[1], 0.1], ICE)]))


def e_icicle(lv, pos, args):
    """icicle X,Y [w=1.2] [spawn=0,-0.6] [lives=1] [balls=6]: breaks after `lives` balls hit it and lets `balls` new ones go."""
    (c,), rest = at(pos, "icicle")
    flags(rest, set(), "icicle")
    w = flt(args, "w", 1.2)
    spawn = pair(args.pop("spawn", "0,-0.6"), "icicle spawn")
    tid = template_ball(lv)
    name = lv.auto("Icicle", args)
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(w), 0.5]}, f"{name}Collider"),
        comp("Icicle", {"view": ref(f"{name}View"), "spawnCenter": ref(f"{name}Spawn"),
                        "collider": ref(f"{name}Collider"), "ballTemplate": ref(tid),
                        "totalLifes": whole(args, "lives", 1), "spawnBalls": whole(args, "balls", 6)})], children=[
        obj("View", components=[comp("IcicleView", {"center": ref(f"{name}Spawn"), "angle": 8, "duration": 0.3},
                                     f"{name}View")],
            children=[visual("Ice", [0, 0], [w * 0.9, 0.5, 0.4], ICE),
                      visual("Tip", [0, -0.3], [0.35, 0.35, 0.3], ICE, rot=45)]),
        obj("Spawn", spawn, id_=f"{name}Spawn")]))


def e_current(lv, pos, args):
    """current X,Y [w=3] [pause=2] [prepare=0.5] [active=1]: a beam between two posts that kills balls while it is on."""
    (c,), rest = at(pos, "current")
    flags(rest, set(), "current")
    w = flt(args, "w", 3)
    name = lv.auto("Current", args)
    lv.add(obj(name, c, components=[
        comp("BoxCollider2D", {"size": [num(w), 0.5], "isTrigger": True}, f"{name}Charge"),
        comp("ElectricDischarger", {"chargeCollider": ref(f"{name}Charge"), "pauseTime": flt(args, "pause", 2),
                                    "prepareTime": flt(args, "prepare", 0.5), "activeTime": flt(args, "active", 1),
                                    "ObjectsToToggle": [ref(f"{name}Beam")]})], children=[
        visual("Left", [-w / 2 - 0.2, 0], [0.4, 0.7, 0.5], PIN),
        visual("Right", [w / 2 + 0.2, 0], [0.4, 0.7, 0.5], PIN),
        obj("Beam", None, 0, [w, 0.12, 0.12], id_=f"{name}Beam",
            components=[comp("MeshRenderer", {"mesh": ROUND, "material": SPARK})])]))


def e_rope(lv, pos, args):
    """rope X,Y [len=4] [bones=20]: a rope between two handles; a swipe across it cuts it."""
    (c,), rest = at(pos, "rope")
    flags(rest, set(), "rope")
    length = flt(args, "len", 4)
    name = lv.auto("Rope", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    bone = obj(f"{name}Bone", id_=n("Bone"), components=[
        comp("Rigidbody2D", {"bodyType": "Dynamic"}), comp("BoxCollider2D", {"size": [1, 1]})])
    bone["active"] = False
    lv.add(bone)
    knob = [visual("Knob", [0, 0], [0.4, 0.4, 0.4], PIN, SPHERE)]
    lv.add(obj(name, c, components=[
        comp("BowlMovingHandlesObject", {"_hand0": ref(n("Hand0")), "_hand1": ref(n("Hand1")),
                                         "_templateBone": ref(n("Bone")), "_meshFilterRope": ref(n("Strip")),
                                         "_polygonColliderOnlySpaces": ref(n("Gaps")),
                                         "_countBones": whole(args, "bones", 20), "_ropeWidthOriginal": 0.12,
                                         "_ropeLenghtOriginal": num(length)}, n("Object")),
        comp("PolygonCollider2D", None, n("Gaps")),
        comp("MeshRenderer", {"material": PIN}, n("Strip"))], children=[
        obj("Hand0", [-length / 2, 0], id_=n("Hand0"), components=[comp("Rigidbody2D", {"bodyType": "Kinematic"})],
            children=knob),
        obj("Hand1", [length / 2, 0], id_=n("Hand1"), components=[comp("Rigidbody2D", {"bodyType": "Kinematic"})],
            children=knob)]))
    lv.add(obj(f"{name}Cutter", c, components=[
        comp("BoxCollider3D", {"size": [num(length + 1), 3, 1]}),
        comp("RopeController", {"bowl": ref(n("Object")), "lineA": ref(n("LineA")), "lineB": ref(n("LineB")),
                                "cutMask": 1, "scissors": ref(n("Scissors")), "gravityMultiplier": 1,
                                "mass": 0.5, "smooth": 1})], children=[
        obj("LineA", components=[comp("LineRenderer", {"material": PIN, "widthMultiplier": 0.12}, n("LineA"))]),
        obj("LineB", components=[comp("LineRenderer", {"material": PIN, "widthMultiplier": 0.12}, n("LineB"))]),
        obj("Scissors", id_=n("Scissors"))]))


def e_roulette(lv, pos, args):
    """roulette X,Y [radius=1.5] [speed=45] [pockets=4]: a spinning paddle wheel; a tap stops it with a gate at the bottom."""
    (c,), rest = at(pos, "roulette")
    flags(rest, set(), "roulette")
    radius = flt(args, "radius", 1.5)
    pockets = whole(args, "pockets", 4)
    name = lv.auto("Roulette", args)
    kids, gl, gr, ga = [], [], [], []
    for i in range(pockets):
        a = 360 / pockets * i
        gl.append(ref(f"{name}Gate{i}L"))
        gr.append(ref(f"{name}Gate{i}R"))
        ga.append(ref(f"{name}Gate{i}Arrow"))
        kids.append(obj(f"Spoke{i}", None, a + 45, children=[
            obj("Blade", [0, radius / 2 + 0.25], 0, [0.22, radius, 0.5], components=[
                comp("MeshRenderer", {"mesh": ROUND, "material": MECH}), comp("BoxCollider2D", {"size": [1, 1]})])]))
        kids.append(obj(f"Gate{i}", None, a + 180, children=[
            obj("Arrow", id_=f"{name}Gate{i}Arrow"),
            obj("L", [-0.3, radius + 0.1], 0, [0.3, 0.12, 0.3], id_=f"{name}Gate{i}L",
                components=[comp("MeshRenderer", {"mesh": ROUND, "material": PIN})]),
            obj("R", [0.3, radius + 0.1], 0, [0.3, 0.12, 0.3], id_=f"{name}Gate{i}R",
                components=[comp("MeshRenderer", {"mesh": ROUND, "material": PIN})])]))
    kids.append(obj("Hub", None, 0, [0.9, 0.9, 0.6], components=[
        comp("MeshRenderer", {"mesh": SPHERE, "material": HUB}), comp("CircleCollider2D", {"radius": 0.5})]))
    lv.add(obj(name, c, id_=f"{name}Object", components=[
        comp("Rigidbody2D", {"gravityScale": 0, "mass": 50}, f"{name}Wheel"),
        comp("HingeJoint2D", {"connectedBody": None}),
        comp("SphereCollider3D", {"radius": num(radius + 0.3)}),
        comp("RouletteObject", {"wheel": ref(f"{name}Wheel"), "speedRotate": flt(args, "speed", 45),
                                "timeOpen": 0.4, "timePause": 0.6, "animationGatesOpen": curve01(),
                                "animationGatesClose": curve01(), "gatesL": gl, "gatesR": gr, "gatesArrow": ga})],
        children=kids))


# ---- the hose ----------------------------------------------------------------

def hose_segment(name, pos, rot, rig):
    """A piece of the tube: its two wall ends, each with a switched-off wall the hose stretches."""
    def wall(side, x):
        point_id, wall_id = f"{name}{side}", f"{name}{side}Wall"
        w = obj(f"{side}Wall", id_=wall_id, components=[
            comp("EdgeCollider2D", {"points": [[0, 0], [0, 1]], "edgeRadius": 0.05}, f"{wall_id}Edge")])
        w["active"] = False
        return obj(f"{side}Point", [x, 0], id_=point_id, children=[w])
    return obj(name, pos, rot, id_=name, components=[
        comp("HoseSegment", {"Rig": ref(rig), "LeftPoint": ref(f"{name}Left"), "RightPoint": ref(f"{name}Right"),
                             "LeftCollider": ref(f"{name}LeftWallEdge"), "RightCollider": ref(f"{name}RightWallEdge")})],
        children=[wall("Left", -0.45), wall("Right", 0.45)])


def e_hose(lv, pos, args):
    """hose A_X,A_Y B_X,B_Y [segments=8] [sockets=X,Y,ROT;...] [guide]: a tube from handle A (seated, taking balls
    in) to handle B (hanging on its spring); dragging B near a socket seats it there. `guide`: a finger shows the
    drag from B to the first socket until B is seated."""
    (a, b), rest = at(pos, "hose", 2)
    guide = "guide" in flags(rest, {"guide"}, "hose")
    count = whole(args, "segments", 8)
    try:
        sockets = [[float(v) for v in p.split(",")] for p in args.pop("sockets", "").split(";") if p]
    except ValueError:
        raise LevelError("hose: sockets=x,y,rot;...")
    if any(len(p) != 3 for p in sockets):
        raise LevelError("hose: each socket is x,y,rot")
    name = lv.auto("Hose", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    if length <= 0:
        raise LevelError("hose: two equal ends")
    across = math.degrees(math.atan2(dy, dx)) + 90

    def handle(side, c, body, extra):
        return obj(f"Handle{side}", c, 90, id_=n(f"Handle{side}Obj"), components=[
            comp("Rigidbody2D", {"bodyType": body, "mass": 1}, n(f"Handle{side}Body")),
            comp("SphereCollider3D", {"radius": 0.6}),
            comp("HoseHandleController", {"rig2D": ref(n(f"Handle{side}Body")), "rotationSpeed": 360,
                                          "snapDistance": 0.6}, n(f"Handle{side}"))] + extra, children=[
            hose_segment(n(f"Handle{side}Seg"), [0, 0], -90, n(f"Handle{side}Body")),
            visual("Grip", [0, 0], [0.5, 0.5, 0.5], MECH, SPHERE)])

    bones = []
    for i in range(1, count + 1):
        t = i / (count + 1)
        seg = hose_segment(n(f"Segment{i}"), [a[0] + dx * t, a[1] + dy * t], across, n(f"Segment{i}Body"))
        seg["components"].insert(0, comp("Rigidbody2D", {"bodyType": "Kinematic"}, n(f"Segment{i}Body")))
        bones.append(seg)
    if guide and not sockets:
        raise LevelError("hose: a guide needs a socket")
    socket_objects = [obj("SocketA", a, -90)] + [
        obj(f"Socket{i + 1}", [x, y], rot, id_=n("Socket1") if guide and i == 0 else None)
        for i, (x, y, rot) in enumerate(sockets)]
    lv.add(obj(name, components=[
        comp("HoseController", {"curve": ref(n("Curve")), "handA": ref(n("HandleA")), "handB": ref(n("HandleB")),
                                "targetsRoot": ref(n("Sockets")), "bonesRoot": ref(n("Bones")), "maxMultiplier": 1.8,
                                "minMultiplier": 0.4, "tangentMultiplier": 0.3, "hoseMesh": ref(n("Tube"))})], children=[
        obj("Curve", components=[comp("Spline", {"points": [[num(a[0]), num(a[1]), 0], [num(b[0]), num(b[1]), 0]],
                                                 "handles": [[1, 0, 0], [1, 0, 0]],
                                                 "follow": [ref(n("HandleAObj")), ref(n("HandleBObj"))]}, n("Curve"))]),
        obj("Tube", [0, 0], components=[comp("MeshRenderer", None, n("Tube"))]),
        handle("A", a, "Kinematic", []),
        handle("B", b, "Dynamic", [comp("SpringJoint2D", {"connectedBody": ref(n("HandleAObj")),
                                                          "autoConfigureDistance": False, "distance": num(length),
                                                          "frequency": 1.5, "dampingRatio": 0.7})]),
        obj("Bones", id_=n("Bones"), children=bones),
        obj("Sockets", id_=n("Sockets"), children=socket_objects),
    ]))
    if guide:
        finger = obj("Finger", id_=n("Finger"), children=[guide_picture("Picture", n("FingerPicture"), GUIDE_HAND, alpha=1)])
        finger["transform"] = {"position": [num(b[0]), num(b[1]), GUIDE_DEPTH]}
        lv.add(obj(f"{name}Guide", components=[comp("MovingFingerTutorial", {
            "StartPoint": ref(n("HandleBObj")), "EndPoint": ref(n("Socket1")), "Finger": ref(n("Finger")),
            "FingerImage": ref(n("FingerPicture")), "PressedSprite": GUIDE_HAND_PRESSED,
            "ReleasedSprite": GUIDE_HAND})], children=[finger]))
    # The sockets' marks, outside the socket list (its objects are the sockets).
    for i, (x, y, rot) in enumerate(sockets):
        lv.add(obj(f"{name}Mark{i + 1}", [x, y], rot, [1.1, 0.16, 0.3],
                   components=[comp("MeshRenderer", {"mesh": ROUND, "material": HUB})]))


def e_counterbowl(lv, pos, args):
    """counterbowl X,Y W [H=2] [count=10]: a bowl whose two floor doors open by themselves once `count` hits of
    active balls have struck it; a number under it counts down."""
    if len(pos) < 2:
        raise LevelError("counterbowl: X,Y W [H]")
    (c,), rest = at(pos, "counterbowl")
    try:
        w = float(rest[0])
        h = float(rest[1]) if len(rest) > 1 else 2.0
    except ValueError:
        raise LevelError("counterbowl: W and H are numbers")
    if len(rest) > 2:
        raise LevelError(f"counterbowl: unknown flag {rest[2]}")
    count = whole(args, "count", 10)
    if count < 1:
        raise LevelError("counterbowl: count is 1 or more")
    name = lv.auto("CounterBowl", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    y0 = -h / 2
    half = w / 2

    def door(side, x, sign):
        # Hinged at the bowl's wall; the doors' animator turns them down about the hinge.
        return obj(f"{side}Door", [x, y0], components=[
            comp("BoxCollider2D", {"size": [num(half + 0.05), 0.14], "offset": [num(sign * (half + 0.05) / 2), 0]}),
        ], children=[visual("Leaf", [sign * (half + 0.05) / 2, 0], [half + 0.05, 0.14, 0.5], "MATERIAL_BOWL")])

    lv.add(obj(name, c, id_=name, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic"}),
        comp("Animator", {"controller": "ANIMATOR_BOWL_COUNTER_DOORS"}, n("Doors")),
        comp("BowlCounterObject", {"counterText": ref(n("Text")), "counterTextAnimator": ref(n("TextPop")),
                                   "doorsAnimator": ref(n("Doors")), "countCollisions": count,
                                   "closeColor": "#FF8A7A", "openColor": "#7FE08A"}),
    ], children=[
        obj("LeftSide", [-half - 0.15, 0], scale=[0.3, num(h), 1],
            components=[mesh_of("MATERIAL_BOWL"), comp("BoxCollider2D", {"size": [1, 1]})]),
        obj("RightSide", [half + 0.15, 0], scale=[0.3, num(h), 1],
            components=[mesh_of("MATERIAL_BOWL"), comp("BoxCollider2D", {"size": [1, 1]})]),
        door("Left", -half, 1),
        door("Right", half, -1),
        visual("LeftHinge", [-half, y0], [0.26, 0.26, 0.6], "MATERIAL_PIN_HOLE", SPHERE),
        visual("RightHinge", [half, y0], [0.26, 0.26, 0.6], "MATERIAL_PIN_HOLE", SPHERE),
        # The count, bold on a dark plate in front of the bowl's foot, pops at each change.
        {"name": "Plate", "transform": {"position": [0, num(y0 - 0.55), -0.5], "scale": [1.1, 0.8, 0.2]},
         "components": [mesh_of("MATERIAL_COUNTER_PLATE")]},
        {"name": "Counter", "transform": {"position": [0, num(y0 - 0.55), -0.65]}, "components": [
            comp("TextRenderer", {"text": str(count), "fontSize": 64, "characterSize": 0.0095, "bold": True,
                                  "color": "#FF8A7A"}, n("Text")),
            comp("Animator", {"controller": "ANIMATOR_BOWL_COUNTER_TEXT"}, n("TextPop")),
        ]},
    ]))


def mesh_of(material, mesh_key=ROUND):
    return comp("MeshRenderer", {"mesh": mesh_key, "material": material})
# ---- pins and guides -----------------------------------------------------------

def e_arc(lv, pos, args):
    """arc A_X,A_Y B_X,B_Y [sag=1.2] [parts=6] [pin=1.6] [ldir=left] [rdir=right]: a cup hinged at A and B, each
    hinge held by a pin; pulling one lets that end down (the cup swings on the other and pours out there)."""
    (a, b), rest = at(pos, "arc", 2)
    flags(rest, set(), "arc")
    sag = flt(args, "sag", 1.2)
    parts = whole(args, "parts", 6)
    length = flt(args, "pin", 1.6)
    dirs = [direction(args.pop("ldir", "left"), "arc ldir"), direction(args.pop("rdir", "right"), "arc rdir")]
    if parts < 1:
        raise LevelError("arc: at least one part")
    if b[0] <= a[0]:
        raise LevelError("arc: A is the left end, B the right")
    name = lv.auto("Arc", args)
    n = lambda role: f"{name}{role}"  # noqa: E731
    c = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]
    # The cup follows a parabola hanging sag below the chord from A to B.
    pts = []
    for i in range(parts + 1):
        t = i / parts
        pts.append([a[0] + (b[0] - a[0]) * t - c[0], a[1] + (b[1] - a[1]) * t - 4 * sag * t * (1 - t) - c[1]])
    kids = [segment(f"Part{i + 1}", pts[i], pts[i + 1], 0.22, MECH) for i in range(parts)]
    kids += [visual(f"Hinge{side}", [p[0] - c[0], p[1] - c[1]], [0.3, 0.3, 0.6], "MATERIAL_PIN_HOLE", SPHERE)
             for side, p in (("L", a), ("R", b))]
    lv.add(obj(name, c, id_=name, components=[
        comp("Rigidbody2D", {"bodyType": "Kinematic", "mass": 2, "angularDrag": 1}),
        comp("HingeJoint2D", {"anchor": [num(a[0] - c[0]), num(a[1] - c[1])]}, n("LeftHinge")),
        comp("HingeJoint2D", {"anchor": [num(b[0] - c[0]), num(b[1] - c[1])]}, n("RightHinge")),
        comp("JointedArc", {"leftJoint": ref(n("LeftHinge")), "rightJoint": ref(n("RightHinge")),
                            "leftJointObj": ref(n("LeftPin")), "rightJointObj": ref(n("RightPin"))}),
    ], children=kids))
    # The pins stand beside the cup, not on it: the one left in place stays when the cup swings.
    for side, other, p, rot in (("Left", "Right", a, dirs[0]), ("Right", "Left", b, dirs[1])):
        lv.add(obj(n(f"{side}Pin"), p, rot, layer="Key", id_=n(f"{side}Pin"), components=[
            comp("BoxCollider3D", {"size": [0.9, num(length + 0.8), 1], "center": [0, num(length / 2 + 0.4), 0]}),
            comp("JointedArcPinObject", {"jointedArc": ref(name), "otherJoint": ref(n(f"{other}PinObject"))},
                 n(f"{side}PinObject")),
        ], children=pin_visuals(length, base=0)))


def e_slopes(lv, pos, args):
    """slopes X,Y X,Y ... [w=0.25] [trigger=X,Y,W,H]: guide slopes (a chain of dashed planks) that go for good once
    two active balls have passed them: through the trigger box, by default 1.2 square at the last point."""
    pts = [point(p, "slopes") for p in pos]
    if len(pts) < 2:
        raise LevelError("slopes: at least two points")
    w = flt(args, "w", 0.25)
    if "trigger" in args:
        try:
            box = [float(v) for v in args.pop("trigger").split(",")]
        except ValueError:
            box = []
        if len(box) != 4:
            raise LevelError("slopes: trigger=x,y,w,h")
    else:
        box = [pts[-1][0], pts[-1][1], 1.2, 1.2]
    name = lv.auto("Slopes", args)
    kids = []
    for i in range(len(pts) - 1):
        plank = segment(f"Plank{i + 1}", pts[i], pts[i + 1], w, SHELF)
        # Drawn as dashes along the plank (it holds balls all along): a guide, not a wall.
        plank["components"].pop(0)
        count = max(2, int(round(plank["transform"]["scale"][0] / 0.45)))
        plank["children"] = [obj(f"Dash{k + 1}", [num((k + 0.5) / count - 0.5), 0], scale=[num(0.6 / count), 1, 1],
                                 components=[comp("MeshRenderer", {"mesh": ROUND, "material": SHELF})])
                             for k in range(count)]
        kids.append(plank)
    lv.add(obj(name, id_=name, components=[
        comp("BoxCollider2D", {"size": [num(box[2]), num(box[3])], "offset": [num(box[0]), num(box[1])],
                               "isTrigger": True}),
        comp("OneTimeFakeSlopes"),
    ], children=kids))


def e_honeycomb(lv, pos, args):
    """honeycomb X,Y [cols=5] [rows=3] [gap=0.65]: push pins in a honeycomb, bottom row of `cols` centred on X,Y,
    every other row one fewer and half a gap in; balls do not pass it until a channel is pushed through all rows.
    A jar cols x gap wide inside holds it."""
    (c,), rest = at(pos, "honeycomb")
    flags(rest, set(), "honeycomb")
    cols = whole(args, "cols", 5)
    rows = whole(args, "rows", 3)
    gap = flt(args, "gap", 0.65)
    if cols < 2 or rows < 1:
        raise LevelError("honeycomb: at least two columns and one row")
    if not 0.45 <= gap < 0.9:
        raise LevelError("honeycomb: gap from 0.45 (pins touching) to below 0.9 (a ball slips through)")
    name = lv.auto("Honeycomb", args)
    pins = []
    for r in range(rows):
        count = cols - (r % 2)
        x0 = -gap * (count - 1) / 2
        for k in range(count):
            pins.append(push_object(f"{name}_{r}_{k}", [x0 + k * gap, r * gap * math.sqrt(3) / 2], touch=gap))
    lv.add(obj(name, c, id_=name, components=[comp("PushpinHoneycombs")], children=pins))


# ---- chunks ----------------------------------------------------------------

def leaf_bounds(doc):
    """Lowest and highest y of the drawn leaves (unit meshes scaled, turned and moved), as the game measures a chunk."""
    lo, hi = math.inf, -math.inf

    def walk(o, ox, oy, ang, sx, sy):
        nonlocal lo, hi
        t = o.get("transform", {})
        p = t.get("position", [0, 0, 0])
        s = t.get("scale", [1, 1, 1])
        x, y = p[0] * sx, p[1] * sy
        wx = ox + math.cos(ang) * x - math.sin(ang) * y
        wy = oy + math.sin(ang) * x + math.cos(ang) * y
        a = ang + math.radians(t.get("rotation", [0, 0, 0])[2])
        nsx, nsy = sx * s[0], sy * s[1]
        kids = o.get("children", [])
        drawn = any(c["type"] == "MeshRenderer" and "mesh" in c.get("fields", {}) for c in o.get("components", []))
        if not kids and drawn and o.get("active", True):
            ext = abs(math.sin(a)) * abs(nsx) / 2 + abs(math.cos(a)) * abs(nsy) / 2
            lo, hi = min(lo, wy - ext), max(hi, wy + ext)
        for c in kids:
            walk(c, wx, wy, a, nsx, nsy)

    for child in doc["root"].get("children", []):
        walk(child, 0.0, 0.0, 0.0, 1.0, 1.0)
    return lo, hi


def centre_chunk(doc):
    """Moves the chunk's content so its root sits at the vertical centre of the drawn leaves."""
    lo, hi = leaf_bounds(doc)
    if lo > hi:
        raise LevelError("chunk: nothing drawn, so it measures 0")
    shift = (lo + hi) / 2
    for child in doc["root"]["children"]:
        t = child.setdefault("transform", {})
        p = t.get("position", [0, 0, 0])
        t["position"] = [p[0], num(p[1] - shift), p[2]]
        # keep the transform's keys in the order the level files use
        child["transform"] = {k: t[k] for k in ("position", "rotation", "scale") if k in t}


def e_chunk(lv, pos, args):
    """chunk NAME [pad=0]: a chunk of generated levels (assets/chunks), moved so its root is its vertical centre."""
    if lv.name is not None:
        raise LevelError("only one 'level' entry")
    if len(pos) != 1:
        raise LevelError("chunk: a name is needed")
    lv.name = pos[0]
    lv.folder = "chunks"
    lv.frontier = False  # the balls pass through chunks; only the decor below the pot removes them
    pad = flt(args, "pad", 0)
    lv.root_components.append(comp("Chunk", {"TopPadding": num(pad), "BottomPadding": num(pad)}))
    lv.finishers.append(centre_chunk)


ENTRIES = {
    "chunk": e_chunk,
    "rotator": e_rotator, "spinner": e_spinner, "flap": e_flap, "mill": e_mill, "sidemover": e_sidemover,
    "mover": e_mover, "magnet": e_magnet, "portal": e_portal, "crossroad": e_crossroad,
    "trampoline": e_trampoline, "cannon": e_cannon, "fan": e_fan, "gate": e_gate, "chain": e_chain,
    "bumper": e_bumper, "bomb": e_bomb, "platform": e_platform, "tobomb": e_tobomb, "toballs": e_toballs,
    "blender": e_blender, "bigballs": e_bigballs, "drops": e_drops, "standpipe": e_standpipe, "ice": e_ice,
    "icicle": e_icicle, "current": e_current, "rope": e_rope, "roulette": e_roulette, "hose": e_hose,
    "counterbowl": e_counterbowl,
    "plank": e_plank, "toliquid": e_toliquid, "fromliquid": e_fromliquid,
    "arc": e_arc, "slopes": e_slopes, "honeycomb": e_honeycomb,
}



def entries(levelgen):
    """The entries above, using the helpers of the levelgen module given."""
    global LevelError, comp, num, obj, pair, point, visual, ball_object, direction, pin_visuals, push_object, segment
    global hint
    LevelError, comp, num, obj = levelgen.LevelError, levelgen.comp, levelgen.num, levelgen.obj
    pair, point, visual, ball_object = levelgen.pair, levelgen.point, levelgen.visual, levelgen.ball_object
    direction, pin_visuals = levelgen.direction, levelgen.pin_visuals
    push_object, segment = levelgen.push_object, levelgen.segment
    global guide_picture, GUIDE_DEPTH, GUIDE_HAND, GUIDE_HAND_PRESSED
    guide_picture = levelgen.guide_picture
    GUIDE_DEPTH, GUIDE_HAND, GUIDE_HAND_PRESSED = levelgen.GUIDE_DEPTH, levelgen.GUIDE_HAND, levelgen.GUIDE_HAND_PRESSED
    hint = levelgen.hint
    return ENTRIES
