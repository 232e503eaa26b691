#!/usr/bin/env python3
"""Bad descriptions are refused with the line and the reason; a good one expands as documented."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402
from levelgen_testing import expand  # noqa: E402


class Refused(unittest.TestCase):
    CASES = [
        ("wall 0,0 1,1\n", "the first entry is 'level NAME'"),
        ("level Level_T\nlevel Level_T\n", "only one 'level' entry"),
        ("level Level_T\nwal 0,0 1,1\n", ":2: unknown entry 'wal'"),
        ("level Level_T\nwall 0,0\n", "wall: at least two points"),
        ("level Level_T\npin 0,x\n", "pin: expected x,y, got '0,x'"),
        ("level Level_T\npin 0,0 dir=sideways\n", "dir is up, down, left, right or degrees"),
        ("level Level_T\nballs 0,0 color=1\n", "balls: unknown field color"),
        ("level Level_T\nraw [1]\n", "raw: a scene object with a name"),
        ("level Level_U\n", "the level is named Level_U, the file Level_T"),
        ("level Level_T start=soon\n", "level: start is pin or tap"),
        ("level Level_T\nguide top=1 bottom=0\n", "guide: at least one x,y"),
        ("level Level_T\nguide 0,0 top=1\n", "guide: top=Y bottom=Y"),
        ("level Level_T\nguide 0,0 top=0 bottom=1\n", "guide: bottom is below top"),
        ("level Level_T\nguide 0,0 top=1 bottom=0 dashed\n", "guide: unknown flag dashed"),
        ("level Level_T\nglass 0,0 1,0.3 hint=cracked\n", "glass: hint is broken"),
        ("level Level_T\nspikes 0,0 2 hint=out\n", "spikes: hint is hidden or shown"),
        ("level Level_T\npush 0,0 1,0 n=3 hint=4\n", "push: hint numbers the studs 1 to 3"),
    ]

    def test_each_fault_names_its_line_and_reason(self):
        for text, message in self.CASES:
            with self.subTest(text=text):
                with self.assertRaises(levelgen.LevelError) as e:
                    expand(text)
                self.assertIn(message, str(e.exception))


class Expanded(unittest.TestCase):
    def test_pin_and_balls(self):
        lv = expand("level Level_T label start=tap\npin 1,2 len=3 dir=left start\nballs 0,3 cols=2 rows=2 grey\n")
        self.assertTrue(lv.label)
        root = lv.document()["root"]
        self.assertEqual([c["type"] for c in root["components"]], ["Level", "LevelTapOnSwitcher"])
        pin = root["children"][0]
        self.assertEqual((pin["name"], pin["layer"], pin["transform"]["rotation"]), ("Pin1", "Key", [0, 0, 90]))
        fields = {c["type"]: c.get("fields") for c in pin["components"]}
        self.assertEqual(fields["PinObject"], {"touchCollider": {"ref": "Pin1Touch"}, "isStartPin": True})
        self.assertEqual(fields["BoxCollider2D"]["size"], [0.24, 3])
        balls = root["children"][1:-1]
        self.assertEqual(len(balls), 4)
        # Below the lowest drawn part (the ring at the pin's end) a frontier takes lost balls.
        frontier = root["children"][-1]
        self.assertEqual(frontier["name"], "BottomFrontier")
        self.assertAlmostEqual(frontier["transform"]["position"][1], 2 - 0.25 - 8)
        self.assertEqual({b["layer"] for b in balls}, {"NonActiveBall"})
        self.assertEqual(balls[0]["transform"]["position"], [-0.275, 3, 0])

    def test_hints_sit_on_their_mechanism_and_name_its_target_state(self):
        root = expand("level Level_T\nspikes 0,1 2 rot=30 hint=hidden\npush -1,0 1,0 n=3 hint=2\n").document()["root"]
        spikes, studs = root["children"][0], root["children"][1:4]
        hint = spikes["children"][-1]
        self.assertEqual(hint["name"], "Hint")
        self.assertEqual(hint["components"], [{"type": "RetractingSpikesTutorialController", "fields": {
            "tutorialInfoProvider": {"ref": "Spikes1"}, "targetValue": False}}])
        hinted = [s["name"] for s in studs if s["children"][-1]["name"] == "Hint"]
        self.assertEqual(hinted, ["Push1_2"])
        self.assertEqual(studs[1]["children"][-1]["components"][0]["fields"],
                         {"tutorialInfoProvider": {"ref": "Push1_2"}, "targetValue": True})

    def test_a_button_wire_is_held_in_the_buttons_space_so_it_rises_with_the_level(self):
        root = expand("level Level_T\npin 0,0 len=2\nbutton 3,5 targets=Pin1 wire=1,2\n").document()["root"]
        button = next(o for o in root["children"] if o["name"] == "Button1")
        self.assertEqual(button["transform"]["position"][:2], [3, 5])
        wire = next(o for o in button["children"] if o["name"] == "Wire")["components"][0]["fields"]
        self.assertFalse(wire["useWorldSpace"])
        self.assertEqual(wire["positions"], [[0, -0.1, 0.3], [-2, -0.1, 0.3], [-2, -3, 0.3]])

    def test_a_key_is_a_trigger_whose_sparkle_goes_with_it(self):
        # A solid key would stop the balls it is meant to be collected by; a sparkle outside the key
        # would stay on screen after the key flies off.
        root = expand("level Level_T\nkey 1,2\n").document()["root"]
        key = root["children"][0]
        fields = {c["type"]: c.get("fields") for c in key["components"]}
        self.assertTrue(fields["CircleCollider2D"]["isTrigger"])
        sparkle = fields["ChestKeyObject"]["particles"]["ref"]
        self.assertIn(sparkle, [child.get("id") for child in key["children"]])
        self.assertEqual(key["transform"]["position"][:2], [1, 2])


class Schema(unittest.TestCase):
    """levelgen writes only what the game reads, with the game's defaults (docs/level-schema.json)."""

    def test_components_are_checked_against_the_schema(self):
        cases = [
            ("NoSuchThing", {}, "NoSuchThing is not a component type of the level schema"),
            ("GlassBlock", {"Clicks": 3}, "GlassBlock has no field Clicks"),
            ("GlassBlock", {"ClicksToBreak": 0}, "GlassBlock.ClicksToBreak: 0 is outside 1.0..1000.0"),
            ("Rigidbody2D", {"bodyType": "Floating"}, "is not one of Dynamic, Kinematic, Static"),
        ]
        for type_, fields, message in cases:
            with self.subTest(type_=type_, fields=fields):
                with self.assertRaises(levelgen.LevelError) as e:
                    levelgen.comp(type_, fields)
                self.assertIn(message, str(e.exception))
        self.assertEqual(levelgen.comp("GlassBlock", {"ClicksToBreak": 2, "BreakingAnimator": None})["type"],
                         "GlassBlock")

    def test_a_glass_pane_without_clicks_takes_the_games_default(self):
        with open(levelgen.SCHEMA_FILE, encoding="utf-8") as f:
            glass = next(t for t in json.load(f)["types"] if t["type"] == "GlassBlock")
        game_default = next(x["default"] for x in glass["fields"] if x["name"] == "ClicksToBreak")
        root = expand("level Level_T\nglass 0,3 2,0.3\n").document()["root"]
        pane = next(o for o in root["children"] if o["name"].startswith("Glass"))
        fields = next(c["fields"] for c in pane["components"] if c["type"] == "GlassBlock")
        self.assertEqual(fields["ClicksToBreak"], game_default)


if __name__ == "__main__":
    unittest.main()
