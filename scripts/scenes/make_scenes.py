#!/usr/bin/env python3
"""Writes the game's scene files, assets/scenes/menu.json and gameplay.json, from the modules
beside this script (one module per part of a scene).

    make_scenes.py            write the files
    make_scenes.py --check    exit 1, naming the file, when a committed file differs from what
                              the modules make (the test suite runs this)
    make_scenes.py --out DIR  write into DIR instead of assets/scenes/

Root objects are placed in the order listed below: the order decides which components are made
first and, for interface layers of equal draw order, which is drawn first.
"""

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import scenelib  # noqa: E402
import gameplay_cameras, gameplay_manager, gameplay_vehicles, gameplay_levels  # noqa: E402,E401
import gameplay_effects, gameplay_canvas, gameplay_framework, gameplay_world  # noqa: E402,E401
import gameplay_decor  # noqa: E402
import menu_showcase, menu_manager, menu_canvas, menu_framework, menu_decor  # noqa: E402,E401
import menu_world  # noqa: E402


def _ordered(parts, order):
    pool = {}
    for part in parts:
        for obj in part.objects():
            if obj["name"] in pool:
                raise SystemExit(f"two root objects named {obj['name']!r}")
            pool[obj["name"]] = obj
    missing = [name for name in order if name not in pool]
    extra = [name for name in pool if name not in order]
    if missing or extra:
        raise SystemExit(f"root order and modules disagree: missing {missing}, unplaced {extra}")
    return [pool[name] for name in order]


def scenes():
    menu = {
        "format": 1,
        "name": "Menu",
        "objects": _ordered(
            [menu_world, menu_showcase, menu_manager, menu_canvas, menu_framework, menu_decor],
            ["Main Camera", "Sun", "MenuWorld", "MenuManager", "Showcase", "MenuDecor",
             "MenuCanvas", "QK_BGM Manager", "SettingsCanvas", "QK_ADManager", "ServiceCanvas",
             "Anti_addiction", "QK_PausePanelManager"]),
    }
    gameplay = {
        "format": 1,
        "name": "Gameplay",
        "objects": _ordered(
            [gameplay_cameras, gameplay_manager, gameplay_vehicles, gameplay_levels,
             gameplay_effects, gameplay_canvas, gameplay_framework, gameplay_world,
             gameplay_decor],
            ["Main Camera", "IntroCamera", "World", "GamePlayManager", "Vehicles", "Levels",
             "EndingPoint", "Effects", "Decor", "GameCanvas", "Reminder"]),
    }
    return {"menu.json": menu, "gameplay.json": gameplay}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--out", type=pathlib.Path, default=HERE.parent.parent / "assets" / "scenes")
    args = parser.parse_args()
    stale = []
    for name, document in scenes().items():
        text = scenelib.dumps(document)
        path = args.out / name
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path))
        else:
            path.write_text(text, encoding="utf-8")
    if stale:
        for path in stale:
            print(f"{path} differs from what scripts/scenes/make_scenes.py makes; run it again",
                  file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
