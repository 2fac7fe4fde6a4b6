#!/usr/bin/env python3
"""scripts/check-layering on a small source tree with one include planted in it."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else "scripts/check-layering").resolve()

# Every folder holds a header; the planted file includes `include` from `folder`.
FOLDERS = ["engine", "physics", "nav", "platform", "presentation", "analytics", "economy",
           "floor", "player", "staff", "shop", "app", "platform/render", "platform/hud",
           "platform/desktop", "platform/web", "shop/scene"]

CASES = [
    # folder, include, refused, the reason named in the message
    ("presentation", "player/Thing.h", True, "player is above presentation"),
    ("economy", "staff/Thing.h", True, "staff is above economy"),
    ("player", "staff/Thing.h", True, "staff is above player"),
    ("staff", "shop/Thing.h", True, "shop is above staff"),
    ("floor", "player/Thing.h", True, "player is above floor"),
    ("presentation", "analytics/Thing.h", True, "analytics is beside presentation"),
    ("physics", "nav/Thing.h", True, "nav is beside physics"),
    ("engine", "physics/Thing.h", True, "physics is above engine"),
    ("shop", "platform/Thing.h", True, "only app includes platform"),
    ("platform", "economy/Thing.h", True, "platform stands on the engine alone"),
    ("engine", "SDL2/SDL.h", True, "library header SDL2/SDL.h"),
    ("floor", "btBulletDynamicsCommon.h", True, "library header btBulletDynamicsCommon.h"),
    ("platform/render", "platform/desktop/Thing.h", True, "platform/render must not include"),
    ("platform/hud", "platform/desktop/Thing.h", True, "platform/hud must not include"),
    ("platform/hud", "platform/web/Thing.h", True, "a backend stands on the portable parts"),
    ("platform/render", "economy/Thing.h", True, "platform stands on the engine alone"),
    ("shop/scene", "platform/render/Thing.h", True, "only app includes platform"),
    ("platform/desktop", "platform/render/Thing.h", False, ""),
    ("platform/web", "platform/desktop/Thing.h", False, ""),
    ("platform/hud", "platform/render/Thing.h", False, ""),
    ("shop/scene", "shop/looks/Thing.h", False, ""),
    ("staff", "player/Thing.h", False, ""),
    ("staff", "floor/Thing.h", False, ""),
    ("shop", "staff/Thing.h", False, ""),
    ("floor", "economy/Thing.h", False, ""),
    ("economy", "presentation/Thing.h", False, ""),
    ("player", "physics/Thing.h", False, ""),
    ("app", "platform/Thing.h", False, ""),
]


def run_on_tree(folder, include):
    with tempfile.TemporaryDirectory() as root:
        src = pathlib.Path(root) / "src"
        for name in FOLDERS:
            (src / name).mkdir(parents=True)
            (src / name / "Thing.h").write_text("#pragma once\n#include <vector>\n")
        (src / folder / "Planted.cpp").write_text(
            f'#include "{folder}/Thing.h"\n\n#include "{include}"\n')
        return subprocess.run([SCRIPT, src], capture_output=True, text=True)


class CheckLayeringTest(unittest.TestCase):
    def test_an_include_against_the_layer_order_is_refused_with_its_place_and_reason(self):
        for folder, include, refused, reason in CASES:
            with self.subTest(folder=folder, include=include):
                result = run_on_tree(folder, include)
                if refused:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(f"src/{folder}/Planted.cpp:3: ", result.stdout)
                    self.assertIn(reason, result.stdout)
                else:
                    self.assertEqual(result.returncode, 0, result.stdout)
                    self.assertIn("layering: ok", result.stdout)


if __name__ == "__main__":
    unittest.main()
