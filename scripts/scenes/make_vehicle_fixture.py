#!/usr/bin/env python3
"""Writes tests/fixtures/render/vehicles.json, the renderer's picture of the three vehicles with
loads on their beds and the other two loads beside them, from vehicle_looks.py (the shipped
scenes' vehicles are built by the same functions).

    make_vehicle_fixture.py            write the file
    make_vehicle_fixture.py --check    exit 1 when the committed file differs (the suite runs it)
"""

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import scenelib  # noqa: E402
import vehicle_looks as looks  # noqa: E402

TARGET = HERE.parent.parent / 'tests' / 'fixtures' / 'render' / 'vehicles.json'

# Where each vehicle stands (x, z) and which load rides on it.
PLACES = [((-5.2, 0.0), 'box'), ((0.0, 1.2), 'wood'), ((5.8, 2.6), 'cement')]


def _loaded(index, at, load):
    v = looks.VEHICLES[index]
    model = looks.showcase_model(index)
    cargo = looks.cargo_preview(load)
    size = next(c[3] for c in looks.CARGO if c[0] == load)
    x, y, z = looks.bed_centre(v)
    cargo['transform'] = {'position': [x, round(y + size[1] / 2, 4), z]}
    model['children'].append(cargo)
    return {'name': v['name'], 'transform': {'position': [at[0], 0, at[1]], 'rotation': [0, 150, 0]},
            'children': [model]}


def scene():
    objects = [
        {'name': 'Settings', 'components': [{'class': 'SceneSettings', 'fields': {
            'skyColor': [0.36, 0.55, 0.85, 1], 'ambientColor': [0.3, 0.32, 0.38, 1]}}]},
        {'name': 'Sun', 'transform': {'rotation': [50, 120, 0]},
         'components': [{'class': 'DirectionalLight', 'fields': {'intensity': 1.1, 'shadowDistance': 30}}]},
        {'name': 'Main Camera', 'transform': {'position': [-1.5, 6.5, -13.5], 'rotation': [20, 8, 0]},
         'components': [{'class': 'Camera', 'fields': {'fieldOfView': 45}}]},
        scenelib.shape('Ground', 'Plane', [0, 0, 0], [60, 1, 60], [0.32, 0.42, 0.25]),
    ]
    objects += [_loaded(i, at, load) for i, (at, load) in enumerate(PLACES)]
    for name, load, at in (('Drum', 'cylinder', (-1.6, -4.0)), ('Pallet', 'blocks', (1.6, -4.2))):
        size = next(c[3] for c in looks.CARGO if c[0] == load)
        piece = looks.cargo_preview(load)
        piece['name'] = name
        piece['transform'] = {'position': [at[0], size[1] / 2, at[1]], 'rotation': [0, 20, 0]}
        objects.append(piece)
    return {'format': 1, 'name': 'Vehicles', 'objects': objects}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--check', action='store_true')
    args = parser.parse_args()
    text = scenelib.dumps(scene())
    if args.check:
        if not TARGET.exists() or TARGET.read_text(encoding='utf-8') != text:
            print(f'{TARGET} differs from what {pathlib.Path(__file__).name} makes; run it again',
                  file=sys.stderr)
            return 1
        return 0
    TARGET.write_text(text, encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main())
