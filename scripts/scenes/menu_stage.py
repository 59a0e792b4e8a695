"""The menu's showcase stage: the round turntable the carousel's vehicle stands on, its rim
lights and a low back wall with the game's name, under the orbiting menu camera."""

import math

from scenelib import srgb, shape

# Height of the turntable's top face: the carousel's vehicles stand on it (Showcase/Truck0..2
# are placed at this height).
TOP = 0.3
RADIUS = 4.2

STEEL = srgb(0.22, 0.24, 0.28, 1)
DECK = srgb(0.55, 0.57, 0.6, 1)
STRIPE = srgb(0.95, 0.72, 0.12, 1)
LAMP = srgb(1.0, 0.93, 0.6, 1)


def _rim_lamps(count=12):
    lamps = []
    for i in range(count):
        a = 2 * math.pi * i / count
        x, z = (RADIUS + 0.05) * math.sin(a), (RADIUS + 0.05) * math.cos(a)
        lamps.append(shape(f'RimLamp{i + 1}', 'Sphere', (round(x, 3), TOP - 0.12, round(z, 3)),
                           (0.22, 0.22, 0.22), LAMP, shadows=False))
    return lamps


def turntable():
    """Showcase/Turntable: base, deck with a hazard ring, rim lamps."""
    return {'name': 'Turntable',
            'children': [
                shape('Base', 'Cylinder', (0, 0.08, 0), (RADIUS * 2 + 0.6, 0.16, RADIUS * 2 + 0.6),
                      STEEL),
                shape('Deck', 'Cylinder', (0, TOP - 0.07, 0), (RADIUS * 2, 0.14, RADIUS * 2), DECK),
                shape('Ring', 'Cylinder', (0, TOP - 0.1, 0),
                      (RADIUS * 2 + 0.2, 0.13, RADIUS * 2 + 0.2), STRIPE),
                shape('Hub', 'Cylinder', (0, TOP - 0.04, 0), (1.6, 0.1, 1.6), STEEL),
            ] + _rim_lamps()}
