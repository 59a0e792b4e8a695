"""The three vehicles and their cargo, as the gameplay scene drives them and the menu shows them:
a small van, a flat-bed lorry and a heavy truck, built from the renderer's shapes.

Each vehicle is laid out in its own frame: +Z forward, +Y up, +X to the right, the origin at the
centre of mass, the road GROUND metres below it when the vehicle rests on its springs. Its wheel
objects (WheelFL, WheelFR, WheelRL, WheelRR) are direct children of the vehicle, so that the
vehicle controller can pose them from its raycast wheels; each holds a tyre, a rim and spokes
turned about its X axis (the axle).

Cargo pieces (tag "luggage") are rigid bodies of their own: they ride on the bed by friction and
slide off when the bed speeds up, brakes or turns harder than CARGO_GRIP x 9.81 m/s²; every
engine pulls the vehicle forward more gently than that, so a player holding the throttle keeps the
load on a straight road and loses it by throwing the vehicle into a sharp turn at speed.
"""

from scenelib import shape

GROUND = -0.61  # the road under a resting vehicle, in its frame (start markers stand 0.61 up)
GRAVITY = 9.81
STIFFNESS = 24.0  # spring force per metre per kilogram of vehicle (the controller's default)
REST_LENGTH = 0.4
BED_FRICTION = 0.5  # the vehicle body's friction
CARGO_FRICTION = 0.75
CARGO_GRIP = BED_FRICTION * CARGO_FRICTION  # share of g a load holds on by (0.375 g: 3.7 m/s²)

TYRE = (0.025, 0.025, 0.03)
RIM = (0.55, 0.55, 0.58)
GLASS = (0.05, 0.12, 0.2)
CHROME = (0.7, 0.7, 0.72)
DARK = (0.04, 0.04, 0.05)
LAMP = (1.0, 0.85, 0.45)
TAIL = (0.6, 0.02, 0.01)

# One entry per vehicle, in carousel order. Lengths in metres along Z (front positive), heights
# above the road; `engine` newtons, `top` m/s, `mass` kg.
VEHICLES = [
    {  # Truck0: a small van, orange, short pick-up bed behind a tall rounded cab
        'name': 'Truck0',
        'mass': 1000, 'engine': 3000, 'brake': 9000, 'top': 21, 'steer': 34,
        'wheel_radius': 0.36, 'tyre_width': 0.3, 'rear_tyre_width': 0.3,
        'track': 0.82, 'front_axle': 1.35, 'rear_axle': -1.3,
        'width': 1.9, 'front': 2.2, 'back': -2.15, 'bed_top': 0.95, 'floor': 0.45,
        'cab': (0.45, 1.75), 'cab_top': 2.0, 'nose_top': 1.2,
        'paint': (0.95, 0.28, 0.02), 'trim': (0.9, 0.85, 0.75), 'bed': (0.2, 0.2, 0.22),
        'lip': 0.22, 'style': 'van',
    },
    {  # Truck1: a flat-bed lorry, blue cab over the front axle, long plank bed
        'name': 'Truck1',
        'mass': 1600, 'engine': 4500, 'brake': 13000, 'top': 19, 'steer': 32,
        'wheel_radius': 0.45, 'tyre_width': 0.34, 'rear_tyre_width': 0.46,
        'track': 0.95, 'front_axle': 2.0, 'rear_axle': -1.7,
        'width': 2.3, 'front': 3.2, 'back': -3.2, 'bed_top': 1.2, 'floor': 0.6,
        'cab': (1.5, 3.2), 'cab_top': 2.85, 'nose_top': None,
        'paint': (0.03, 0.18, 0.65), 'trim': (0.85, 0.85, 0.88), 'bed': (0.35, 0.2, 0.08),
        'lip': 0.12, 'style': 'lorry',
    },
    {  # Truck2: a heavy truck, red, long bonnet, tall cab, twin stacks, dual rear tyres
        'name': 'Truck2',
        'mass': 2600, 'engine': 7000, 'brake': 20000, 'top': 16, 'steer': 30,
        'wheel_radius': 0.56, 'tyre_width': 0.42, 'rear_tyre_width': 0.62,
        'track': 1.02, 'front_axle': 2.55, 'rear_axle': -2.0,
        'width': 2.6, 'front': 4.0, 'back': -3.8, 'bed_top': 1.5, 'floor': 0.75,
        'cab': (1.1, 2.55), 'cab_top': 3.3, 'nose_top': 2.0,
        'paint': (0.6, 0.03, 0.02), 'trim': (0.95, 0.7, 0.05), 'bed': (0.12, 0.12, 0.13),
        'lip': 0.15, 'style': 'heavy',
    },
]


def _y(height):
    """A height above the road in the vehicle's frame."""
    return GROUND + height


def _span(a, b):
    """Centre and length of the stretch from a to b."""
    return (a + b) / 2, abs(b - a)


def mount_height(v):
    """Where the wheel mounts sit so that the loaded springs hold the vehicle at rest height."""
    loaded = REST_LENGTH - GRAVITY / (4 * STIFFNESS)
    return _y(loaded + v['wheel_radius'])


def wheel_positions(v):
    """The four mounts: front left, front right, rear left, rear right."""
    y = mount_height(v)
    x = v['track']
    return [[-x, y, v['front_axle']], [x, y, v['front_axle']],
            [-x, y, v['rear_axle']], [x, y, v['rear_axle']]]


WHEEL_NAMES = ['WheelFL', 'WheelFR', 'WheelRL', 'WheelRR']


def _wheel(name, v, position, rear):
    r = v['wheel_radius']
    width = v['rear_tyre_width'] if rear else v['tyre_width']
    outward = -1 if position[0] < 0 else 1
    turned = [0, 0, 90]  # a cylinder's axis (Y) along the axle (X)
    hub_x = outward * (width / 2 + 0.005)
    return {'name': name,
            'transform': {'position': [position[0], _y(r), position[2]]},
            'children': [shape('Tyre', 'Cylinder', [0, 0, 0], [2 * r, width, 2 * r], TYRE, turned),
                         shape('Rim', 'Cylinder', [hub_x * 0.5, 0, 0], [1.25 * r, width * 0.5 + 0.02, 1.25 * r],
                               RIM, turned),
                         # Two crossed spokes: they show the wheel turning.
                         shape('Spoke', 'Box', [hub_x, 0, 0], [0.03, 1.15 * r, 0.14 * r], DARK),
                         shape('Spoke2', 'Box', [hub_x, 0, 0], [0.03, 0.14 * r, 1.15 * r], DARK)]}


def wheels(v):
    at = wheel_positions(v)
    return [_wheel(name, v, p, i >= 2) for i, (name, p) in enumerate(zip(WHEEL_NAMES, at))]


def _box(name, x0, x1, h0, h1, z0, z1, color):
    """A box between two x, heights above the road and two z."""
    cx, sx = _span(x0, x1)
    cy, sy = _span(_y(h0), _y(h1))
    cz, sz = _span(z0, z1)
    return shape(name, 'Box', [cx, cy, cz], [sx, sy, sz], color)


def _cab_parts(v):
    w = v['width'] / 2
    z0, z1 = v['cab']
    top = v['cab_top']
    base = v['bed_top'] - 0.35 if v['style'] != 'heavy' else v['floor'] + 0.35
    paint, trim = v['paint'], v['trim']
    parts = [_box('CabShell', -w + 0.05, w - 0.05, base, top - 0.12, z0, z1, paint),
             _box('CabRoof', -w + 0.12, w - 0.12, top - 0.14, top, z0 + 0.1, z1 - 0.15, paint),
             # Windscreen across the front, side windows on both doors.
             _box('Windscreen', -w + 0.15, w - 0.15, top - 0.85, top - 0.22, z1 - 0.02, z1 + 0.01, GLASS),
             _box('WindowL', -w + 0.03, -w + 0.06, top - 0.8, top - 0.25, z0 + 0.35, z1 - 0.15, GLASS),
             _box('WindowR', w - 0.06, w - 0.03, top - 0.8, top - 0.25, z0 + 0.35, z1 - 0.15, GLASS),
             _box('Stripe', -w + 0.03, w - 0.03, base + 0.25, base + 0.4, z0 + 0.02, z1 + 0.02, trim)]
    if v['style'] == 'van':
        parts.append(_box('Nose', -w + 0.08, w - 0.08, v['floor'], v['nose_top'], z1, v['front'], paint))
        parts.append(_box('Grille', -w + 0.5, w - 0.5, v['floor'] + 0.2, v['nose_top'] - 0.15,
                          v['front'], v['front'] + 0.03, DARK))
    elif v['style'] == 'lorry':
        parts.append(_box('Grille', -w + 0.35, w - 0.35, base + 0.5, base + 0.95, z1, z1 + 0.04, DARK))
        parts.append(_box('Visor', -w + 0.1, w - 0.1, top - 0.2, top - 0.12, z1, z1 + 0.25, DARK))
    else:
        front = v['front']
        parts += [_box('Bonnet', -w + 0.35, w - 0.35, v['floor'] + 0.3, v['nose_top'], z1, front - 0.1, paint),
                  _box('Grille', -w + 0.45, w - 0.45, v['floor'] + 0.45, v['nose_top'] - 0.1,
                       front - 0.1, front - 0.05, CHROME),
                  _box('FenderL', -w + 0.05, -w + 0.6, v['floor'] + 0.25, v['floor'] + 0.55, z1, front - 0.35, DARK),
                  _box('FenderR', w - 0.6, w - 0.05, v['floor'] + 0.25, v['floor'] + 0.55, z1, front - 0.35, DARK)]
        for side, x in (('L', -w + 0.18), ('R', w - 0.18)):
            parts.append(shape('Stack' + side, 'Cylinder', [x, _y(top - 0.55), z0 - 0.1], [0.16, 1.9, 0.16], CHROME))
    # Head lamps and the bumper below them.
    front = v['front']
    if v['style'] == 'van':  # on the nose's front face
        lamps, bumper = (v['nose_top'] - 0.4, v['nose_top'] - 0.2, front, front + 0.03), w
    elif v['style'] == 'lorry':  # on the cab's front face
        lamps, bumper = (base + 0.5, base + 0.7, z1, z1 + 0.04), w
    else:  # on the front ends of the fenders
        lamps, bumper = (v['floor'] + 0.55, v['floor'] + 0.72, front - 0.5, front - 0.35), w - 0.25
    for side, x in (('L', -w + 0.32), ('R', w - 0.32)):
        parts.append(_box('Lamp' + side, x - 0.15, x + 0.15, *lamps, LAMP))
    parts.append(_box('Bumper', -bumper, bumper, v['floor'] - 0.1, v['floor'] + 0.1, front - 0.05, front + 0.08, CHROME))
    return parts


def _bed_parts(v):
    w = v['width'] / 2
    z0 = v['back']
    z1 = v['cab'][0] - 0.05
    top, lip = v['bed_top'], v['lip']
    skirt = v['track'] - v['rear_tyre_width'] / 2 - 0.06
    parts = [_box('Chassis', -v['track'] + 0.25, v['track'] - 0.25, v['floor'] - 0.15, v['floor'] + 0.15,
                  v['back'] + 0.2, v['front'] - 0.3, DARK),
             # Narrower than the bed, so that the wheels show beside it from behind.
             _box('BedSkirt', -skirt, skirt, v['floor'], top - 0.18, z0 + 0.3, z1, v['paint']),
             _box('BedFloor', -w, w, top - 0.18, top, z0, z1, v['bed']),
             # Low lips round the bed: they mark its edges but hold nothing back.
             _box('LipL', -w, -w + 0.06, top, top + lip, z0, z1, v['trim']),
             _box('LipR', w - 0.06, w, top, top + lip, z0, z1, v['trim']),
             _box('Tailboard', -w, w, top, top + lip, z0, z0 + 0.06, v['trim'])]
    if v['style'] == 'lorry':
        # A headboard rack behind the cab and stake pockets along the sides.
        parts.append(_box('Headboard', -w + 0.05, w - 0.05, top, top + 0.9, z1 - 0.08, z1, DARK))
        for i, z in enumerate((z0 + 0.4, (z0 + z1) / 2, z1 - 0.5)):
            parts.append(_box('StakeL%d' % i, -w - 0.02, -w + 0.04, top - 0.15, top + 0.3, z - 0.05, z + 0.05, DARK))
            parts.append(_box('StakeR%d' % i, w - 0.04, w + 0.02, top - 0.15, top + 0.3, z - 0.05, z + 0.05, DARK))
    if v['style'] == 'heavy':
        parts.append(_box('Headboard', -w + 0.05, w - 0.05, top, top + 1.1, z1 - 0.1, z1, v['trim']))
        parts.append(_box('Mudflaps', -w + 0.2, w - 0.2, v['floor'] - 0.35, v['floor'] + 0.1,
                          v['rear_axle'] - v['wheel_radius'] - 0.15, v['rear_axle'] - v['wheel_radius'] - 0.1, DARK))
    for side, x in (('L', -w + 0.2), ('R', w - 0.2)):
        parts.append(_box('Tail' + side, x - 0.14, x + 0.14, top - 0.16, top - 0.04, z0 - 0.03, z0, TAIL))
    return parts


def look(v):
    """Everything one sees of the vehicle but its wheels, under one child object."""
    return {'name': 'Look', 'children': _cab_parts(v) + _bed_parts(v)}


def bed_centre(v):
    """The middle of the bed's top face, in the vehicle's frame."""
    return [0, _y(v['bed_top']), (v['back'] + v['cab'][0]) / 2 - 0.1]


# Colliders ------------------------------------------------------------------------------------

def _collider(size, center=None):
    fields = {'size': [round(s, 4) for s in size]}
    if center:
        fields['center'] = [round(c, 4) for c in center]
    return {'class': 'BoxCollider', 'fields': fields}


def root_collider(v):
    """The chassis frame under the bed: the solid box on the vehicle's own object."""
    cy, sy = _span(_y(v['floor'] - 0.15), _y(v['floor'] + 0.15))
    cz, sz = _span(v['back'] + 0.2, v['front'] - 0.3)
    return _collider([2 * v['track'] - 0.2, sy, sz], [0, cy, cz])


def body_child(v):
    """`Body`: from under the floor to the bed's top face, the whole length."""
    cy, sy = _span(_y(v['floor']), _y(v['bed_top']))
    cz, sz = _span(v['back'], v['front'])
    return {'name': 'Body', 'tag': 'Player', 'transform': {'position': [0, round(cy, 4), round(cz, 4)]},
            'components': [_collider([v['width'], sy, sz])]}


def cab_child(v):
    """`Cab`: the cab (and the headboard behind it) above the bed's top face."""
    z0, z1 = v['cab']
    z0 -= 0.15  # the headboard
    cy, sy = _span(_y(v['bed_top']), _y(v['cab_top']))
    cz, sz = _span(z0, z1)
    return {'name': 'Cab', 'tag': 'Player', 'transform': {'position': [0, round(cy, 4), round(cz, 4)]},
            'components': [_collider([v['width'] - 0.1, sy, sz])]}


# Cargo ----------------------------------------------------------------------------------------

WOOD = (0.45, 0.25, 0.08)
WOOD_DARK = (0.25, 0.12, 0.04)
PLANK = (0.62, 0.4, 0.16)
BAG = (0.62, 0.6, 0.52)
BAG_PRINT = (0.1, 0.25, 0.55)
DRUM = (0.05, 0.32, 0.12)
DRUM_BAND = (0.7, 0.7, 0.7)
BLOCK = (0.42, 0.42, 0.44)
PALLET = (0.4, 0.28, 0.12)

# Each load: the cargo object's field name, its object name, its one piece's collider size and
# mass, and how it looks (children of the piece, in the piece's frame, centred on its box).
def _crate(size):
    sx, sy, sz = size
    e = 0.08  # edge battens
    parts = [shape('Boards', 'Box', [0, 0, 0], [sx - 0.02, sy - 0.02, sz - 0.02], WOOD)]
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        parts.append(shape('Post%d' % i, 'Box', [x * (sx - e) / 2, 0, z * (sz - e) / 2], [e, sy, e], WOOD_DARK))
    for i, y in enumerate((-1, 1)):
        parts.append(shape('BandX%d' % i, 'Box', [0, y * (sy - e) / 2, 0], [sx + 0.01, e, sz + 0.01], WOOD_DARK))
    parts.append(shape('Cross', 'Box', [0, 0, -sz / 2 - 0.005], [sx * 1.2, 0.08, 0.01], WOOD_DARK, [0, 0, 45]))
    parts.append(shape('Cross2', 'Box', [0, 0, sz / 2 + 0.005], [sx * 1.2, 0.08, 0.01], WOOD_DARK, [0, 0, -45]))
    return parts


def _planks(size):
    sx, sy, sz = size
    rows, cols = 3, 4
    parts = []
    for r in range(rows):
        for c in range(cols):
            x = -sx / 2 + (c + 0.5) * sx / cols
            y = -sy / 2 + (r + 0.5) * sy / rows
            tone = PLANK if (r + c) % 2 == 0 else (0.55, 0.34, 0.12)
            parts.append(shape('Plank%d%d' % (r, c), 'Box', [x, y, 0.03 * ((r + c) % 3 - 1)],
                               [sx / cols - 0.02, sy / rows - 0.02, sz], tone))
    for i, z in enumerate((-sz * 0.3, sz * 0.3)):
        parts.append(shape('Strap%d' % i, 'Box', [0, 0, z], [sx + 0.02, sy + 0.02, 0.06], DARK))
    return parts


def _bags(size):
    sx, sy, sz = size
    parts = [shape('Pallet', 'Box', [0, -sy / 2 + 0.06, 0], [sx, 0.12, sz], PALLET)]
    layers, per = 3, 2
    h = (sy - 0.12) / layers
    for layer in range(layers):
        for i in range(per):
            # Bags laid crosswise on one layer, lengthwise on the next.
            if layer % 2 == 0:
                pos, dims = [0, 0, -sz / 4 + i * sz / 2], [sx - 0.04, h - 0.02, sz / 2 - 0.04]
            else:
                pos, dims = [-sx / 4 + i * sx / 2, 0, 0], [sx / 2 - 0.04, h - 0.02, sz - 0.04]
            pos[1] = -sy / 2 + 0.12 + (layer + 0.5) * h
            parts.append(shape('Bag%d%d' % (layer, i), 'Box', pos, dims, BAG))
    parts.append(shape('Print', 'Box', [0, sy / 2 - h / 2, sz / 2 - 0.01], [sx * 0.4, h * 0.4, 0.03], BAG_PRINT))
    return parts


def _drum(size):
    sx, sy, sz = size
    d = min(sx, sz)
    return [shape('Drum', 'Cylinder', [0, 0, 0], [d, sy, d], DRUM),
            shape('Lid', 'Cylinder', [0, sy / 2 - 0.01, 0], [d * 0.9, 0.04, d * 0.9], DRUM_BAND),
            shape('Band', 'Cylinder', [0, sy * 0.18, 0], [d + 0.02, 0.05, d + 0.02], DRUM_BAND),
            shape('Band2', 'Cylinder', [0, -sy * 0.18, 0], [d + 0.02, 0.05, d + 0.02], DRUM_BAND),
            shape('Cap', 'Cylinder', [d * 0.25, sy / 2 + 0.01, 0], [0.1, 0.04, 0.1], DARK)]


def _blocks(size):
    sx, sy, sz = size
    parts = [shape('Pallet', 'Box', [0, -sy / 2 + 0.06, 0], [sx, 0.12, sz], PALLET)]
    n = 3
    h = (sy - 0.12) / 2
    for layer in range(2):
        for i in range(n):
            for j in range(2):
                x = -sx / 2 + (i + 0.5) * sx / n
                z = -sz / 2 + (j + 0.5) * sz / 2
                tone = BLOCK if (i + j + layer) % 2 == 0 else (0.5, 0.5, 0.52)
                parts.append(shape('Block%d%d%d' % (layer, i, j), 'Box',
                                   [x, -sy / 2 + 0.12 + (layer + 0.5) * h, z],
                                   [sx / n - 0.03, h - 0.03, sz / 2 - 0.03], tone))
    return parts


CARGO = [
    # field,     object,     piece,           size,              mass, look
    ('box', 'Box', 'BoxPiece', [1.0, 1.0, 1.0], 60, _crate),
    ('wood', 'Wood', 'WoodPiece', [1.2, 0.45, 1.7], 80, _planks),
    ('cement', 'Cement', 'CementPiece', [0.9, 0.72, 0.9], 100, _bags),
    ('cylinder', 'Cylinder', 'CylinderPiece', [0.65, 0.95, 0.65], 90, _drum),
    ('blocks', 'Blocks', 'BlocksPiece', [1.0, 0.62, 0.8], 120, _blocks),
]

# How far above the bed a load is put when it appears: it settles onto the bed in a few frames.
CARGO_DROP = 0.02


def cargo_loads(v, ids_prefix):
    """The five loads on this vehicle's bed, inactive; ids are prefix + field name."""
    cx, bed_y, cz = bed_centre(v)
    out = []
    for field, name, piece, size, mass, build in CARGO:
        out.append({'id': ids_prefix + field,
                    'name': name,
                    'active': False,
                    'transform': {'position': [cx, round(bed_y + size[1] / 2 + CARGO_DROP, 4), round(cz, 4)]},
                    'children': [{'name': piece,
                                  'tag': 'luggage',
                                  'components': [{'class': 'RigidBody',
                                                  'fields': {'mass': mass, 'friction': CARGO_FRICTION}},
                                                 _collider(size)],
                                  'children': build(size)}]})
    return out


def cargo_preview(field):
    """A load's look alone (for the menu or a waiting pile): the pieces' looks, no physics."""
    for f, name, piece, size, mass, build in CARGO:
        if f == field:
            return {'name': name, 'children': [{'name': piece, 'children': build(size)}]}
    raise KeyError(field)


# Vehicles -------------------------------------------------------------------------------------

def controller_fields(v):
    return {'engineForce': v['engine'],
            'brakeForce': v['brake'],
            'maxSteerDegrees': v['steer'],
            'topSpeed': v['top'],
            'wheelRadius': v['wheel_radius'],
            'suspensionRestLength': REST_LENGTH,
            'suspensionStiffness': STIFFNESS,
            'wheelPositions': [[round(c, 4) for c in p] for p in wheel_positions(v)]}


# The menu's showcase shows the vehicles at this share of their size, the same for all three so
# that their sizes compare; the heavy truck then fits the menu camera's view.
SHOWCASE_SCALE = 0.88


def showcase_model(index, scale=1.0):
    """The vehicle as the menu shows it: its look and wheels, resting on its own origin's
    y = 0 (the vehicle's frame raised by its rest height), at `scale` of its size."""
    v = VEHICLES[index]
    return {'name': 'Model', 'transform': {'position': [0, round(-GROUND * scale, 4), 0], 'scale': [scale] * 3},
            'children': [look(v)] + wheels(v)}
