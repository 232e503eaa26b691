#!/usr/bin/env python3
"""The mechanism entries and chunks: bad fields are refused; a chunk is centred on its root."""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402
import mechanisms  # noqa: E402
from levelgen_testing import expand  # noqa: E402


class Refused(unittest.TestCase):
    CASES = [
        ("gate 0,0 divide 2\n", "gate: x,y add|times|sub N"),
        ("gate 0,0 add two\n", "gate: N is a whole number"),
        ("bumper 0,0 math=divide\n", "bumper: math is none, add, remove or multiply"),
        ("tobomb 0,0\n", "tobomb: bomb=x,y"),
        ("drops 0,0 oil\n", "drops: x,y water|lava"),
        ("chain 0,0 links=1\n", "chain: at least two links"),
        ("portal 0,0\n", "portal: x,y x,y needed"),
        ("mill 0,0 speed=fast\n", "speed: expected a number"),
        ("counterbowl 0,0 2.8 count=0\n", "counterbowl: count is 1 or more"),
        ("counterbowl 0,0 wide\n", "counterbowl: W and H are numbers"),
        ("gate 0,0 add 2 period=2\n", "gate: linear and period= go with move=AMP"),
        ("plank 0,0\n", "plank: x,y w"),
        ("toliquid 0,0 water\n", "toliquid: out=x,y"),
        ("toliquid 0,0 oil out=1,1\n", "toliquid: x,y water|lava out=x,y"),
        ("fromliquid 0,0 out=1,1 nowater\n", "fromliquid: it takes water, lava or both"),
        ("arc 2,0 0,0\n", "arc: A is the left end, B the right"),
        ("arc 0,0 2,0 parts=0\n", "arc: at least one part"),
        ("slopes 0,0\n", "slopes: at least two points"),
        ("slopes 0,0 1,-1 trigger=1,1\n", "slopes: trigger=x,y,w,h"),
        ("honeycomb 0,0 gap=0.9\n", "honeycomb: gap from 0.45"),
        ("honeycomb 0,0 cols=1\n", "honeycomb: at least two columns"),
        ("hose 0,0 0,-2 guide\n", "hose: a guide needs a socket"),
        ("magnet 0,0 hint=off\n", "magnet: hint is attract or repel"),
    ]

    def test_each_bad_entry_names_its_line_and_reason(self):
        for body, message in self.CASES:
            with self.subTest(body=body):
                with self.assertRaises(levelgen.LevelError) as e:
                    expand("level Level_T\n" + body, "Level_T")
                self.assertIn(":2: " + message, str(e.exception))


class Chunks(unittest.TestCase):
    def test_a_chunk_is_moved_to_the_centre_of_its_drawn_leaves_with_even_paddings(self):
        lv = expand("chunk Chunk_T pad=0.5\nwall -1,3 -1,-7\npin 0,2 len=2\nballs 0,2.4 cols=2\n", "Chunk_T")
        doc = lv.document()
        self.assertEqual(lv.folder, "chunks")
        self.assertEqual(doc["root"]["components"], [
            {"type": "Chunk", "fields": {"TopPadding": 0.5, "BottomPadding": 0.5}}])
        lo, hi = mechanisms.leaf_bounds(doc)
        self.assertAlmostEqual(lo + hi, 0.0, places=3)
        self.assertAlmostEqual(hi - lo, 10.3, places=3)  # the wall with its rounded ends

    def test_references_of_two_mechanisms_of_a_kind_stay_apart(self):
        doc = expand("level Level_T\nportal 0,0 1,-2\nportal 2,0 3,-2\nbumper 0,4\nicicle 2,4\n"
                     "counterbowl 0,8 2.8\ncounterbowl 4,8 2.8\n", "Level_T").document()
        ids = []

        def walk(o):
            if "id" in o:
                ids.append(o["id"])
            for c in o.get("components", []):
                if "id" in c:
                    ids.append(c["id"])
            for k in o.get("children", []):
                walk(k)
        walk(doc["root"])
        self.assertEqual(len(ids), len(set(ids)))
        self.assertEqual(ids.count("TemplateBall"), 1)  # one template for both spawners


class Wiring(unittest.TestCase):
    def test_every_reference_of_the_moving_gate_plank_and_liquid_converters_names_an_object_or_component(self):
        doc = expand("level Level_T\ngate 0,4 add 3 move=1.5 period=2 linear\nplank 0,2 3 easier\n"
                     "toliquid 0,0 water out=0,-1\nfromliquid 0,-2 out=0,-3 lava\n", "Level_T").document()
        ids, refs, comps = set(), [], {}

        def walk(o):
            if "id" in o:
                ids.add(o["id"])
            for c in o.get("components", []):
                comps.setdefault(c["type"], []).append((o, c.get("fields", {})))
                if "id" in c:
                    ids.add(c["id"])
                refs.extend(v["ref"] for v in c.get("fields", {}).values() if isinstance(v, dict) and "ref" in v)
            for k in o.get("children", []):
                walk(k)
        walk(doc["root"])
        self.assertTrue(refs)
        self.assertEqual([r for r in refs if r not in ids], [])
        # The gate moves on its own kinematic body and names that mover.
        gate, fields = comps["ComponentAddition"][0]
        self.assertEqual(fields["sideMover"], {"ref": "Gate1Mover"})
        types = [c["type"] for c in gate["components"]]
        self.assertIn("MathObjectSideMover", types)
        self.assertEqual(gate["components"][types.index("Rigidbody2D")]["fields"]["bodyType"], "Kinematic")
        # The plank falls: only a moving plank can break.
        plank, pfields = comps["PlankDestroyer"][0]
        self.assertEqual(pfields["EasierBreak"], True)
        self.assertEqual([c["fields"]["bodyType"] for c in plank["components"] if c["type"] == "Rigidbody2D"],
                         ["Dynamic"])
        # The drop that balls become waits switched off, as water; the other converter takes lava too.
        drop = comps["WaterDropObject"][0][0]
        self.assertEqual((drop["active"], drop["layer"]), (False, "Water"))
        self.assertEqual(comps["ConverterFromLiquid"][0][1]["AcceptLava"], True)


    def test_the_gate_chain_and_bumper_numbers_are_world_text_their_mechanism_names_in_front_of_it(self):
        doc = expand("level Level_T\ngate 0,4 times 2\nchain 0,0 limit=6\nbumper 0,-4 value=3\n", "Level_T").document()
        texts, fields_of = {}, {}

        def walk(o, z):
            z += (o.get("transform", {}).get("position") or [0, 0, 0])[2]
            for c in o.get("components", []):
                fields_of[c["type"]] = c.get("fields", {})
                if "id" in c:
                    texts[c["id"]] = (c, z)
            for k in o.get("children", []):
                walk(k, z)
        walk(doc["root"], 0)
        for mech, field in (("ComponentMultiplier", "label"), ("Chain", "amountLabel"),
                            ("PinballBumperView", "multiplierText")):
            text, z = texts[fields_of[mech][field]["ref"]]
            self.assertEqual(text["type"], "TextRenderer", mech)
            self.assertLess(z, -0.25, mech)  # before the bumper's face and the balls
            self.assertEqual((text["fields"]["bold"], text["fields"]["color"], text["fields"]["outlineColor"]),
                             (True, "#FFFFFF", "#2E3440"))
        self.assertEqual(texts["Chain1Count"][0]["fields"]["text"], "6")

def components(o):
    return {c["type"]: c for c in o.get("components", [])}


class PinsAndGuides(unittest.TestCase):
    def test_an_arc_is_hinged_at_both_ends_and_its_pins_stand_apart_and_name_each_other(self):
        doc = expand("level Level_T\narc -1,5 3,5 sag=1\n", "Level_T").document()
        arc, left, right = doc["root"]["children"][:3]
        c = components(arc)
        self.assertEqual(arc["transform"]["position"], [1, 5, 0])
        # Each hinge sits at its end, in the arc body's own space.
        hinges = {h["id"]: h["fields"]["anchor"] for h in arc["components"] if h["type"] == "HingeJoint2D"}
        self.assertEqual(hinges, {"Arc1LeftHinge": [-2, 0], "Arc1RightHinge": [2, 0]})
        self.assertEqual(c["Rigidbody2D"]["fields"]["bodyType"], "Kinematic")
        self.assertEqual(c["JointedArc"]["fields"]["leftJointObj"], {"ref": "Arc1LeftPin"})
        # The pins are the arc's siblings (they stay when it swings), at the hinges, pulled outwards.
        self.assertEqual((left["id"], left["transform"]["position"], left["transform"]["rotation"]),
                         ("Arc1LeftPin", [-1, 5, 0], [0, 0, 90]))
        self.assertEqual(right["transform"]["rotation"], [0, 0, -90])
        self.assertEqual(components(left)["JointedArcPinObject"]["fields"]["otherJoint"], {"ref": "Arc1RightPinObject"})
        self.assertEqual(components(right)["JointedArcPinObject"]["id"], "Arc1RightPinObject")
        # The cup's parts hang between the ends, the lowest by the sag.
        parts = [k for k in arc["children"] if "BoxCollider2D" in components(k)]
        self.assertEqual(len(parts), 6)
        self.assertLess(min(p["transform"]["position"][1] for p in parts), -0.8)

    def test_honeycomb_rows_alternate_and_no_ball_fits_between_neighbours(self):
        doc = expand("level Level_T\nhoneycomb 0,2 cols=4 rows=3 gap=0.7\n", "Level_T").document()
        comb = doc["root"]["children"][0]
        self.assertIn("PushpinHoneycombs", components(comb))
        pins = comb["children"]
        rows = {}
        for p in pins:
            self.assertIn("PushPinObject", components(p))
            rows.setdefault(p["transform"].get("position", [0, 0])[1], []).append(p["transform"]["position"][0])
        self.assertEqual([len(rows[y]) for y in sorted(rows)], [4, 3, 4])
        points = [p["transform"].get("position", [0, 0])[:2] for p in pins]
        nearest = min(math.dist(a, b) for i, a in enumerate(points) for b in points[i + 1:])
        blocker = components(pins[0])["CircleCollider2D"]["fields"]["radius"]
        self.assertAlmostEqual(nearest, 0.7, places=3)
        self.assertLess(nearest - 2 * blocker, 0.5)  # a ball (0.5 across) does not pass
        self.assertEqual(components(pins[0])["BoxCollider3D"]["fields"]["size"], [0.7, 0.7, 1])

    def test_slopes_count_balls_at_their_end_and_hold_them_all_along(self):
        doc = expand("level Level_T\nslopes -2,3 1,1\n", "Level_T").document()
        slopes = doc["root"]["children"][0]
        c = components(slopes)
        self.assertIn("OneTimeFakeSlopes", c)
        self.assertEqual(c["BoxCollider2D"]["fields"], {"size": [1.2, 1.2], "offset": [1, 1], "isTrigger": True})
        plank = slopes["children"][0]
        self.assertEqual([k["type"] for k in plank["components"]], ["BoxCollider2D"])  # solid, drawn by its dashes
        self.assertGreater(len(plank["children"]), 1)


if __name__ == "__main__":
    unittest.main()
