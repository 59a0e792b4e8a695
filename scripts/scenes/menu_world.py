"""The menu scene's world: sun, sky and ambient light, the yard the showcase stands in (ground,
warehouse, stacked containers, trees and lamp posts around it, so the orbiting camera always
has something behind the vehicle on show)."""

import math

from scenelib import srgb, shape

GROUND = srgb(0.42, 0.5, 0.36, 1)
ASPHALT = srgb(0.3, 0.31, 0.33, 1)
CONTAINERS = [srgb(0.8, 0.25, 0.2, 1), srgb(0.2, 0.45, 0.75, 1), srgb(0.9, 0.6, 0.15, 1),
              srgb(0.25, 0.6, 0.35, 1), srgb(0.75, 0.75, 0.72, 1)]


def _tree(name, x, z, height):
    return {'name': name, 'transform': {'position': [x, 0, z]},
            'children': [shape('Trunk', 'Cylinder', (0, height * 0.25, 0),
                               (0.35, height * 0.5, 0.35), srgb(0.4, 0.27, 0.15, 1)),
                         shape('Crown', 'Sphere', (0, height * 0.65, 0),
                               (height * 0.55, height * 0.6, height * 0.55),
                               srgb(0.2, 0.5, 0.22, 1))]}


def _lamp_post(name, x, z):
    return {'name': name, 'transform': {'position': [x, 0, z]},
            'children': [shape('Pole', 'Cylinder', (0, 2.5, 0), (0.16, 5, 0.16),
                               srgb(0.3, 0.3, 0.32, 1)),
                         shape('Lamp', 'Box', (0, 5.05, 0), (0.7, 0.18, 0.35),
                               srgb(1.0, 0.95, 0.75, 1), shadows=False)]}


def _warehouse():
    """A low hall with a roller door, behind the stage."""
    return {'name': 'Warehouse', 'transform': {'position': [0, 0, 17], 'rotation': [0, 0, 0]},
            'children': [shape('Hall', 'Box', (0, 3, 0), (22, 6, 8), srgb(0.78, 0.74, 0.66, 1)),
                         shape('Roof', 'Box', (0, 6.25, 0), (23, 0.5, 9), srgb(0.55, 0.2, 0.18, 1)),
                         shape('Door', 'Box', (0, 2.2, -4.02), (6, 4.4, 0.1),
                               srgb(0.45, 0.47, 0.5, 1)),
                         shape('Sign', 'Box', (0, 5, -4.05), (9, 1, 0.1), srgb(0.15, 0.35, 0.7, 1))]}


def _containers():
    """Stacked shipping containers on one side of the yard. Turned lengthwise along z, each is
    6 m long: containers on the ground stand 20 cm apart, as boxes that overlapped would share
    side faces and flicker where they meet."""
    stacks = []
    spots = [(-15, 1, 0), (-15, 7.2, 0), (-15, 1, 1), (-15, 13.4, 0), (15, -3.1, 0),
             (15, 3.1, 0), (15, -3.1, 1)]
    for i, (x, z, level) in enumerate(spots):
        stacks.append(shape(f'Container{i + 1}', 'Box', (x, 1.3 + 2.6 * level, z),
                            (6, 2.6, 2.5), CONTAINERS[i % len(CONTAINERS)],
                            rotation=(0, 90, 0)))
    return {'name': 'Containers', 'children': stacks}


def objects():
    trees = []
    for i in range(10):
        a = 2 * math.pi * (i + 0.5) / 10
        if abs(math.sin(a)) < 0.35 and math.cos(a) > 0:
            continue  # the warehouse stands there
        r = 24 + 3 * (i % 3)
        trees.append(_tree(f'Tree{i + 1}', round(r * math.sin(a), 2), round(r * math.cos(a), 2),
                           5 + (i % 3)))
    return [{'name': 'Sun',
             'transform': {'rotation': [50, -35, 0]},
             'components': [{'class': 'DirectionalLight',
                             'fields': {'color': [1, 0.95, 0.86, 1], 'intensity': 1.05,
                                        'shadows': True, 'shadowDistance': 30}}]},
            {'name': 'MenuWorld',
             'components': [{'class': 'SceneSettings',
                             'fields': {'skyColor': [0.48, 0.68, 0.92, 1],
                                        'ambientColor': [0.42, 0.44, 0.5, 1],
                                        'fog': True, 'fogColor': [0.7, 0.8, 0.92, 1],
                                        'fogStart': 25, 'fogEnd': 90}}],
             'children': [shape('Ground', 'Plane', (0, 0, 0), (120, 1, 120), GROUND),
                          shape('Yard', 'Plane', (0, 0.01, 0), (26, 1, 26), ASPHALT),
                          _warehouse(), _containers(),
                          _lamp_post('LampPost1', -9, -9), _lamp_post('LampPost2', 9, -9),
                          _lamp_post('LampPost3', -9, 9), _lamp_post('LampPost4', 9, 9),
                          {'name': 'Trees', 'children': trees}]}]
