"""The three levels of the gameplay scene and the ending point.

Each level is a route driven like a turtle from its start marker: straight legs (level or on a
slope), turns made of short chords, a ford or a bridge where it crosses its river. From the route
come the road segments (solid boxes the wheels run on), the embankments under raised road, the
river (a gap in the ground with a see-through water surface tagged "Water"), the waypoints the
autopilot follows, and where the pickup, the resume points, the obstacles and the ending point go.

Cargo must not touch anything but the vehicle's bed: ground, road, embankments, railings and
obstacles all carry `LevelFailed`. A vehicle or a piece that falls into the river sinks into the
failure zone of the level run manager (gameplay_manager.py) below the world.

Sections: colours · the route · the road · the river · furniture (bay, checkpoints, gate,
obstacles) · the site a level's scenery is placed on (gameplay_scenery.py) · the levels.
"""

import math
import random

import gameplay_scenery
from scenelib import figure as shape

# Colours (linear RGBA) -------------------------------------------------------------------------

ASPHALT = (0.11, 0.11, 0.12, 1)
LINE = (0.85, 0.82, 0.6, 1)
EARTH = (0.36, 0.25, 0.15, 1)
GRASS = (0.22, 0.42, 0.12, 1)
WATER = (0.12, 0.36, 0.55, 0.6)
RIVERBED = (0.08, 0.12, 0.1, 1)
CONCRETE = (0.6, 0.6, 0.58, 1)
DECK = (0.3, 0.29, 0.27, 1)
RAIL = (0.85, 0.85, 0.8, 1)
ORANGE = (1, 0.42, 0.05, 1)
YELLOW = (1, 0.8, 0.05, 1)
GREEN = (0.1, 0.75, 0.25, 1)
WHITE = (0.95, 0.95, 0.95, 1)
BLACK = (0.05, 0.05, 0.05, 1)
RED = (0.85, 0.08, 0.06, 1)
WOOD = (0.55, 0.36, 0.18, 1)

ROAD_WIDTH = 8.0
SLAB = 0.5          # thickness of the road slab, metres
GROUND_TOP = -0.3   # the grass lies this far below level road
CHORD_DEGREES = 15  # a turn is made of chords turning at most this much each


def failing():
    return {'class': 'LevelFailed',
            'fields': {'gameplayPanel': 'gameplayPanel', 'failPanel': 'failPanel'}}


def cargo_down_sound():
    """The failure sound the moment a cargo piece lands on this object: the fail panel comes 1.5 s
    later with the game muted, too late for a sound of its own."""
    return {'class': 'ContactSound', 'fields': {'sound': 'failSound', 'tags': ['luggage']}}


def solid():
    return {'class': 'BoxCollider'}


# The route -------------------------------------------------------------------------------------

class Route:
    """Walks the road's centre line (the top of the road) from a start pose. `segments` holds
    (from, to, kind) with world points (x, y, z); kind is "road", "bridge" or "ford"."""

    def __init__(self, x, z, heading=0.0):
        self.p = (x, 0.0, z)
        self.heading = heading  # degrees, 0 along +z, 90 along +x
        self.start = (self.p, heading)
        self.marks = {}
        # An apron behind the start marker, so that the rear wheels start on the road too.
        fx, fz = self.forward()
        self.segments = [((x - fx * 10, 0.0, z - fz * 10), self.p, 'road')]

    def forward(self, heading=None):
        h = math.radians(self.heading if heading is None else heading)
        return math.sin(h), math.cos(h)

    def straight(self, length, rise=0.0, kind='road', pieces=None):
        pieces = pieces or max(1, round(length / 12))
        fx, fz = self.forward()
        for _ in range(pieces):
            x, y, z = self.p
            q = (x + fx * length / pieces, y + rise / pieces, z + fz * length / pieces)
            self.segments.append((self.p, q, kind))
            self.p = q
        return self

    def turn(self, degrees, radius, outside=None):
        """A bend; with `outside`, marks `outside`1.. on the outer kerb at each chord's end but
        the last (where obstacles catch a vehicle that runs wide)."""
        steps = max(1, math.ceil(abs(degrees) / CHORD_DEGREES))
        step = degrees / steps
        chord = 2 * radius * math.sin(math.radians(abs(step)) / 2)
        for k in range(steps):
            if outside and k:
                self.mark(f'{outside}{k}', side=-math.copysign(ROAD_WIDTH / 2 + 1.4, degrees))
            fx, fz = self.forward(self.heading + step / 2)
            x, y, z = self.p
            q = (x + fx * chord, y, z + fz * chord)
            self.segments.append((self.p, q, 'road'))
            self.p = q
            self.heading += step
        return self

    def mark(self, name, back=0.0, side=0.0):
        """Remembers the pose `back` metres behind the current point along the heading and
        `side` metres to its right."""
        fx, fz = self.forward()
        x, y, z = self.p
        self.marks[name] = ((x - fx * back + fz * side, y, z - fz * back - fx * side),
                            self.heading)
        return self

    def waypoints(self, spacing=6.0, beyond=4.0):
        """Points along the centre line, about `spacing` apart, ending `beyond` metres past the
        end (the vehicle stops short of its last point)."""
        points = [self.start[0]]
        for a, b, _ in self.segments[1:]:
            n = max(1, round(math.dist(a, b) / spacing))
            points += [tuple(a[i] + (b[i] - a[i]) * k / n for i in range(3)) for k in range(1, n + 1)]
        fx, fz = self.forward()
        x, y, z = self.p
        return points[1:] + [(x + fx * beyond, y, z + fz * beyond)]


class Frame:
    """Converts world poses into poses under a level root at (x, 0, z) turned by `heading`."""

    def __init__(self, origin, heading):
        self.origin = origin
        self.heading = heading

    def point(self, p):
        dx, dy, dz = p[0] - self.origin[0], p[1] - self.origin[1], p[2] - self.origin[2]
        h = math.radians(self.heading)
        return (dx * math.cos(h) - dz * math.sin(h), dy, dx * math.sin(h) + dz * math.cos(h))

    def yaw(self, heading):
        return heading - self.heading


# The road --------------------------------------------------------------------------------------

def _joint_extension(route, index, end):
    """How far segment `index` reaches past its `end` (0 start, 1 end) so that the outside of a
    turn has no gap: half the road's width times the tangent of half the change of heading."""
    other = index - 1 if end == 0 else index + 1
    if other < 0 or other >= len(route.segments):
        return 0.0
    def heading(seg):
        a, b, _ = seg
        return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
    change = abs((heading(route.segments[index]) - heading(route.segments[other]) + 180) % 360 - 180)
    return ROAD_WIDTH / 2 * math.tan(math.radians(change) / 2) + (0.05 if change > 0.1 else 0.0)


def _box_along(a, b, width, thickness, top_drop, back, ahead):
    """Position, rotation and scale of a box whose top centre line runs from a to b (lowered by
    `top_drop`), reaching `back` before a and `ahead` past b."""
    dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
    flat = math.hypot(dx, dz)
    length = math.hypot(flat, dy)
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, flat))
    f = (dx / length, dy / length, dz / length)
    # The box's own up: forward turned up by 90 degrees within the vertical plane.
    up = (-dx / flat * dy / length, flat / length, -dz / flat * dy / length)
    shift = (ahead - back) / 2
    centre = tuple((a[i] + b[i]) / 2 + f[i] * shift - up[i] * (top_drop + thickness / 2)
                   for i in range(3))
    return centre, (pitch, yaw, 0), (width, thickness, length + back + ahead)


def road(route, frame):
    objects = []
    for i, (a, b, kind) in enumerate(route.segments):
        back, ahead = _joint_extension(route, i, 0), _joint_extension(route, i, 1)
        centre, rot, scale = _box_along(a, b, ROAD_WIDTH, SLAB, 0.0, back, ahead)
        name = {'road': 'Segment', 'bridge': 'BridgeDeck', 'ford': 'Ford'}[kind]
        colour = DECK if kind == 'bridge' else ASPHALT
        objects.append(shape(f'{name}{i + 1}', 'Box', colour, frame.point(centre), scale=scale,
                             rotation=(rot[0], frame.yaw(rot[1]), 0),
                             components=[solid(), failing(), cargo_down_sound()]))
        # A dashed centre line on the slab.
        mid = tuple((a[k] + b[k]) / 2 for k in range(3))
        objects.append(shape(f'Line{i + 1}', 'Plane', LINE,
                             frame.point((mid[0], mid[1] + 0.02, mid[2])),
                             scale=(0.18, 1, math.dist(a, b) * 0.45),
                             rotation=(rot[0], frame.yaw(rot[1]), 0)))
        high = max(a[1], b[1])
        if kind == 'road' and high > 0.35:
            # An earth embankment under raised road, down below the grass.
            depth = high - GROUND_TOP + 0.6
            centre, rot, scale = _box_along(a, b, ROAD_WIDTH + 3, depth, SLAB, back, ahead)
            objects.append(shape(f'Embankment{i + 1}', 'Box', EARTH, frame.point(centre),
                                 scale=scale, rotation=(rot[0], frame.yaw(rot[1]), 0),
                                 components=[solid(), failing(), cargo_down_sound()]))
        if kind == 'bridge':
            objects += bridge_parts(i, a, b, frame)
    return {'name': 'Road', 'children': objects}


def bridge_parts(i, a, b, frame):
    """Railings either side of a bridge segment (obstacles the cargo must not touch) and a pier
    under its middle, down into the riverbed."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz)
    rx, rz = dz / length, -dx / length  # to the right of the direction of travel
    yaw = frame.yaw(math.degrees(math.atan2(dx, dz)))
    mid = tuple((a[k] + b[k]) / 2 for k in range(3))
    parts = []
    for side, name in ((1, 'RailRight'), (-1, 'RailLeft')):
        p = (mid[0] + rx * side * (ROAD_WIDTH / 2 - 0.15), mid[1] + 0.55,
             mid[2] + rz * side * (ROAD_WIDTH / 2 - 0.15))
        parts.append(shape(f'{name}{i + 1}', 'Box', RAIL, frame.point(p),
                           scale=(0.3, 1.1, length + 0.2), rotation=(0, yaw, 0),
                           components=[solid(), failing(), cargo_down_sound()]))
    parts.append(shape(f'Pier{i + 1}', 'Box', CONCRETE,
                       frame.point((mid[0], mid[1] - 4.5, mid[2])),
                       scale=(ROAD_WIDTH - 1, 8, 1.2), rotation=(0, yaw, 0)))
    return parts


# The river -------------------------------------------------------------------------------------

def river(route, frame, bounds, look, name='River'):
    """A river across the whole level where the route's bridge or ford is: the ground (grass,
    `LevelFailed`) on both banks, the water surface tagged "Water" (a trigger over the gap, so
    the vehicle fording it or falling in meets it), and the riverbed far below. The look gives
    the grass and water colours and, with `widen`, how much wider the river is beyond `reach`
    metres of the crossing (the banks stand back there; the trigger stays where the road
    crosses)."""
    crossing = [(a, b) for a, b, kind in route.segments if kind in ('bridge', 'ford')]
    xs = [p[0] for a, b in crossing for p in (a, b)]
    zs = [p[2] for a, b in crossing for p in (a, b)]
    x0, x1, z0, z1 = bounds
    ford = any(kind == 'ford' for _, _, kind in route.segments)
    surface = -0.6 if ford else -1.6
    across_x = (max(xs) - min(xs)) > (max(zs) - min(zs))  # the road crosses along x
    if across_x:
        lo, hi = min(xs) + (0 if ford else 2), max(xs) - (0 if ford else 2)
        banks = [((x0 + lo) / 2, (z0 + z1) / 2, lo - x0, z1 - z0),
                 ((hi + x1) / 2, (z0 + z1) / 2, x1 - hi, z1 - z0)]
        gap = ((lo + hi) / 2, (z0 + z1) / 2, hi - lo, z1 - z0)
    else:
        lo, hi = min(zs) + (0 if ford else 2), max(zs) - (0 if ford else 2)
        banks = [((x0 + x1) / 2, (z0 + lo) / 2, x1 - x0, lo - z0),
                 ((x0 + x1) / 2, (hi + z1) / 2, x1 - x0, z1 - hi)]
        gap = ((x0 + x1) / 2, (lo + hi) / 2, x1 - x0, hi - lo)
    # The ground is laid out in world axes; a level root turned by other than 0 or 90 degrees
    # would turn it with the root.
    turned = frame.yaw(0)
    grass, colour = look.get('grass', GRASS), look.get('water', WATER)
    widen, reach, bend = look.get('widen', 0.0), look.get('reach', 0.0), look.get('bend', 0.0)
    cx, cz, w, d = gap
    pieces, wide, slants = [], [], []
    for k, (bx, bz, bw, bd) in enumerate(banks):
        if not widen:
            pieces.append((f'Bank{k + 1}', (bx, bz, bw, bd)))
            continue
        # The bank is cut in three along the river: the piece at the crossing keeps its name
        # and edge, the two beyond stand `widen` metres further back from the water.
        away = -1 if (bx < cx if across_x else bz < cz) else 1
        mid = sum(p[2 if across_x else 0] for a, b in crossing for p in (a, b)) / (2 * len(crossing))
        a0, a1 = (z0, z1) if across_x else (x0, x1)
        spans = [(f'Bank{k + 1}', mid - reach, mid + reach, 0.0),
                 (f'Bank{k + 1}Up', mid + reach, a1, widen), (f'Bank{k + 1}Down', a0, mid - reach, widen)]
        for label, s0, s1, back in spans:
            if across_x:
                near = bx + bw / 2 * -away
                far = bx + bw / 2 * away
                e = near + away * back
                pieces.append((label, ((e + far) / 2, (s0 + s1) / 2, abs(far - e), s1 - s0)))
                if back:
                    wide.append(((near + e) / 2, (s0 + s1) / 2, back, s1 - s0))
            else:
                near = bz + bd / 2 * -away
                far = bz + bd / 2 * away
                e = near + away * back
                pieces.append((label, ((s0 + s1) / 2, (e + far) / 2, s1 - s0, abs(far - e))))
                if back:
                    wide.append(((s0 + s1) / 2, (near + e) / 2, s1 - s0, back))
        if bend:
            near = (bx - bw / 2 * away) if across_x else (bz - bd / 2 * away)
            for label, way in ((f'Bank{k + 1}Up', 1), (f'Bank{k + 1}Down', -1)):
                curve = [(mid + way * s, near + away * b)
                         for s, b in gameplay_scenery.shore(reach, widen, bend)]
                fill = _shore_fill(curve, near + away * widen, away, across_x)
                for kind in ('Slant', 'Fill'):
                    slants += [(f'{label}{kind}{n + 1}',) + box[1:]
                               for n, box in enumerate(b for b in fill if b[0] == kind)]
    ground = {'name': 'Ground', 'children': [
        shape(label, 'Box', grass, frame.point((px, GROUND_TOP - 0.5, pz)),
              scale=(pw, 1, pd), rotation=(0, turned, 0), components=[solid(), failing(), cargo_down_sound()])
        for label, (px, pz, pw, pd) in pieces]}
    # Where the river widens, the grass follows the shore's S out to the wider edge: boxes over
    # the backwater's corner, level with the banks (the same grass, so where they overlap
    # nothing shows); the water beside them is the backwater's own.
    for label, (px, pz), (pw, pd), heading in slants:
        ground['children'].append(
            shape(label, 'Box', grass, frame.point((px, GROUND_TOP - 0.5, pz)),
                  scale=(pw, 1, pd), rotation=(0, frame.yaw(heading), 0),
                  components=[solid(), failing(), cargo_down_sound()]))
    # The wider water beyond the crossing is water like the river's: what drives into it gets the
    # rain and sinks on into the failure zone under the world.
    for k, (px, pz, pw, pd) in enumerate(wide):
        ground['children'].append(shape(f'Backwater{k + 1}', 'Plane', colour,
                                         frame.point((px, surface, pz)), scale=(pw, 1, pd),
                                         rotation=(0, turned, 0), tag='Water',
                                         components=[{'class': 'BoxCollider',
                                                      'fields': {'size': [1, 1.4, 1],
                                                                 'center': [0, -0.2, 0],
                                                                 'isTrigger': True}}]))
        ground['children'][-1]['components'][0]['fields']['castShadows'] = False
        ground['children'].append(shape(f'BackwaterBed{k + 1}', 'Box', RIVERBED,
                                         frame.point((px, -6, pz)), scale=(pw, 1, pd),
                                         rotation=(0, turned, 0)))
    water = shape(name, 'Plane', colour, frame.point((cx, surface, cz)), scale=(w, 1, d),
                  rotation=(0, turned, 0), tag='Water',
                  components=[{'class': 'BoxCollider',
                               'fields': {'size': [1, 1.4, 1], 'center': [0, -0.2, 0],
                                          'isTrigger': True}}])
    water['components'][0]['fields']['castShadows'] = False
    bed = shape('Riverbed', 'Box', RIVERBED, frame.point((cx, -6, cz)), scale=(w, 1, d),
                rotation=(0, turned, 0))
    return [ground, water, bed]


def _shore_fill(curve, wide_edge, away, across_x):
    """Boxes filling the grass between a shore line (points (along, across) running away from
    the crossing, out from the narrow edge to `wide_edge`) and the wider river's bank, as
    (kind, (x, z) centre, (width, length) scale, heading) in world axes: for each straight
    piece a 'Slant' box with its water side on the piece, deep enough for the triangle between
    the piece and the level of its outer end, and a square 'Fill' box from that level back to
    the wider bank (`away` is the way the grass lies across the river)."""
    boxes = []

    def world(s, c):
        return (c, s) if across_x else (s, c)

    for (s0, c0), (s1, c1) in zip(curve, curve[1:]):
        ds, dc = s1 - s0, c1 - c0
        length = math.hypot(ds, dc)
        fs, fc = ds / length, dc / length
        ns, nc = (-fc, fs) if fs * away > 0 else (fc, -fs)  # into the grass
        depth = abs(ds * dc) / length + 0.3
        ms, mc = (s0 + s1) / 2 + ns * depth / 2, (c0 + c1) / 2 + nc * depth / 2
        f = world(fs, fc)
        boxes.append(('Slant', world(ms, mc), (depth, length), math.degrees(math.atan2(*f))))
        if abs(wide_edge - c1) > 1e-6:
            size = world(abs(ds), abs(wide_edge - c1))
            boxes.append(('Fill', world((s0 + s1) / 2, (c1 + wide_edge) / 2), (size[0], size[1]), 0.0))
    return boxes


# Furniture ------------------------------------------------------------------------------------

def _beside(pose, side, ahead=0.0, up=0.0):
    (x, y, z), heading = pose
    h = math.radians(heading)
    return (x + math.cos(h) * side + math.sin(h) * ahead, y + up,
            z - math.sin(h) * side + math.cos(h) * ahead)


def pickup(pose, frame, goods):
    """The pickup trigger across the road and, on the right, the loading bay: a platform under a
    roof, the cargo waiting on it, and a tall orange sign seen from far away."""
    yaw = frame.yaw(pose[1])
    bay = [shape('Platform', 'Box', CONCRETE, frame.point(_beside(pose, 7.5, 0, -0.2)),
                 scale=(5, 1, 8), rotation=(0, yaw, 0), components=[solid(), failing(), cargo_down_sound()])]
    for k, (s, a) in enumerate(((5.3, -3.6), (9.7, -3.6), (5.3, 3.6), (9.7, 3.6))):
        bay.append(shape(f'Post{k + 1}', 'Box', YELLOW, frame.point(_beside(pose, s, a, 2.1)),
                         scale=(0.3, 4.2, 0.3), rotation=(0, yaw, 0)))
    bay.append(shape('Roof', 'Box', ORANGE, frame.point(_beside(pose, 7.5, 0, 4.3)),
                     scale=(5.4, 0.3, 8.4), rotation=(0, yaw, 0)))
    bay.append(shape('SignPole', 'Cylinder', WHITE, frame.point(_beside(pose, 11, -4.5, 5)),
                     scale=(0.35, 10, 0.35)))
    bay.append(shape('Sign', 'Box', ORANGE, frame.point(_beside(pose, 11, -4.5, 10.5)),
                     scale=(3.2, 2.2, 0.3), rotation=(0, yaw, 0)))
    cargo = {'name': 'Cargo', 'tag': 'Goods',
             'transform': {'position': list(frame.point(_beside(pose, 7.5, 0, 0.3))),
                           'rotation': [0, yaw, 0]},
             'children': goods}
    point = {'name': 'PickupPoint', 'tag': 'Pickup',
             'transform': {'position': list(frame.point(_beside(pose, 0, 0, 1.5))),
                           'rotation': [0, yaw, 0]},
             'components': [{'class': 'BoxCollider',
                             'fields': {'size': [ROAD_WIDTH, 3, 3], 'isTrigger': True}}]}
    return [point, cargo, {'name': 'LoadingBay', 'children': bay}]


def checkpoint(name, pose, frame):
    """A resume point: a trigger across the road under a green arch."""
    yaw = frame.yaw(pose[1])
    parts = [shape(f'Pole{k + 1}', 'Cylinder', WHITE, (s, 1.2, 0), scale=(0.3, 5.4, 0.3))
             for k, s in enumerate((-4.8, 4.8))]
    parts.append(shape('Banner', 'Box', GREEN, (0, 3.6, 0), scale=(9.6, 0.8, 0.2)))
    return {'name': name, 'tag': 'Resume',
            'transform': {'position': list(frame.point(_beside(pose, 0, 0, 1.5))),
                          'rotation': [0, yaw, 0]},
            'components': [{'class': 'BoxCollider',
                            'fields': {'size': [ROAD_WIDTH, 3, 2], 'isTrigger': True}}],
            'children': parts}


def ending_gate():
    """The ending point's finish gate: posts, a chequered banner and two red flags, around its
    trigger; the level run manager gives it the chosen level root's pose."""
    parts = [shape(f'GatePost{k + 1}', 'Box', WHITE, (s, 2.5, 0), scale=(0.5, 5, 0.5))
             for k, s in enumerate((-4.9, 4.9))]
    for k in range(8):
        parts.append(shape(f'Check{k + 1}', 'Box', BLACK if k % 2 else WHITE,
                           (-4.2 + k * 1.2, 5.2, 0), scale=(1.2, 1.1, 0.25)))
    for k, s in enumerate((-4.9, 4.9)):
        parts.append(shape(f'Flag{k + 1}', 'Box', RED, (s + (0.7 if s > 0 else -0.7), 6.3, 0),
                           scale=(1.4, 0.8, 0.08)))
    return parts


def obstacles(pose_list, frame):
    """Concrete blocks by the road; the first is named Barrier."""
    blocks = []
    for k, pose in enumerate(pose_list):
        stripe = k % 2 == 0
        blocks.append(shape('Barrier' if k == 0 else f'Barrier{k + 1}', 'Box',
                            RED if stripe else WHITE, frame.point(_beside(pose, 0, 0, 0.5)),
                            scale=(1.2, 1, 2), rotation=(0, frame.yaw(pose[1]), 0),
                            components=[solid(), failing(), cargo_down_sound()]))
    return blocks


# Scenery --------------------------------------------------------------------------------------

class Site:
    """What a level's dressing (gameplay_scenery.py) needs to know of the level: where the road
    and the river are, how far the ground reaches, and the level root's frame. Points are world
    points (x, y, z) of the route; `at` and `yaw` turn them into the root's own."""

    def __init__(self, route, frame, bounds, river_box, along_x, rng, reach=0.0, widen=0.0):
        self.route, self.frame, self.bounds, self.rng = route, frame, bounds, rng
        self.river_box = river_box  # (x0, x1, z0, z1) of the crossing
        self.reach, self.widen = reach, widen  # the river is `widen` wider beyond `reach`
        self.river_along_z = along_x  # the road crosses along x: the river runs along z
        self.ground = GROUND_TOP
        self.marks = route.marks
        self.start = route.start
        self.ford = any(kind == 'ford' for _, _, kind in route.segments)
        self.surface = -0.6 if self.ford else -1.6  # the river's water, as river() lays it
        self.sight = intro_cameras(route)  # (eye, target) of each intro stop

    def water(self, x, z, margin=3.0):
        """In the river or within `margin` metres of it, counting its wider reaches."""
        x0, x1, z0, z1 = self.river_box
        if self.widen:
            along = abs(z - (z0 + z1) / 2) if self.river_along_z else abs(x - (x0 + x1) / 2)
            if along > self.reach:
                margin += self.widen
        return x0 - margin < x < x1 + margin if self.river_along_z else z0 - margin < z < z1 + margin

    def road_distance(self, x, z):
        best = 1e9
        for a, b, _ in self.route.segments:
            ax, az, bx, bz = a[0], a[2], b[0], b[2]
            vx, vz = bx - ax, bz - az
            t = max(0.0, min(1.0, ((x - ax) * vx + (z - az) * vz) / (vx * vx + vz * vz)))
            best = min(best, math.hypot(x - ax - vx * t, z - az - vz * t))
        return best

    def clear(self, x, z, margin, water_margin=3.0):
        """Off the road by `margin` metres (from its centre line) and out of the river."""
        return not self.water(x, z, water_margin) and self.road_distance(x, z) >= margin

    def at(self, x, y, z):
        return [round(v, 3) for v in self.frame.point((x, y, z))]

    def yaw(self, heading):
        return round(self.frame.yaw(heading), 3)

    def beside(self, pose, side, ahead=0.0):
        x, _, z = _beside(pose, side, ahead)
        return x, z

    def scatter(self, count, near, far, make, spacing=0.0, tries=20000):
        """`count` objects made by make(k, x, z) at random places between `near` and `far`
        metres from the road, out of the river and `spacing` apart."""
        x0, x1, z0, z1 = self.bounds
        out, placed = [], []
        for _ in range(tries):
            if len(out) == count:
                break
            x, z = self.rng.uniform(x0 + 5, x1 - 5), self.rng.uniform(z0 + 5, z1 - 5)
            d = self.road_distance(x, z)
            if self.water(x, z) or not near <= d <= far:
                continue
            if any(math.hypot(x - px, z - pz) < spacing for px, pz in placed):
                continue
            placed.append((x, z))
            out.append(make(len(out) + 1, x, z))
        return out


# The levels -----------------------------------------------------------------------------------

def _camera(frame, eye, at):
    dx, dy, dz = at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    # Whole degrees: the intro stops are easy to read in the scene file.
    return [round(v, 3) for v in frame.point(eye)], [round(pitch), round(frame.yaw(yaw)), 0]


def intro_cameras(route):
    """The intro's three stops: the start and the loading bay from behind the start marker, the
    river crossing from high up beside it, and the route's last stretch seen from past the gate."""
    start = route.start
    pickup = route.marks['pickup']
    crossing = [p for a, b, kind in route.segments if kind in ('bridge', 'ford') for p in (a, b)]
    mid = tuple(sum(p[i] for p in crossing) / len(crossing) for i in range(3))
    heading = math.degrees(math.atan2(crossing[-1][0] - crossing[0][0],
                                      crossing[-1][2] - crossing[0][2]))
    end = route.marks['end']
    return [(_beside(start, -9, -16, 9), _beside(pickup, 3, 0, 0)),
            (_beside((mid, heading), -34, -22, 18), mid),
            (_beside(end, 10, 20, 10), _beside(end, -4, -28, 0))]


def level(number, route, goods, barriers, look, seed):
    """One level root: its pose is the end of the route, where the ending point goes."""
    end = route.p
    frame = Frame(end, route.heading)
    waypoints = route.waypoints()
    route.mark('end').straight(12, pieces=1)  # the run-out past the gate
    pts = [p for a, b, _ in route.segments for p in (a, b)]
    # The grass reaches far past the route, into the fog.
    bounds = (min(p[0] for p in pts) - 150, max(p[0] for p in pts) + 150,
              min(p[2] for p in pts) - 150, max(p[2] for p in pts) + 150)
    crossing = [p for a, b, kind in route.segments if kind in ('bridge', 'ford') for p in (a, b)]
    cx0, cx1 = min(p[0] for p in crossing), max(p[0] for p in crossing)
    cz0, cz1 = min(p[2] for p in crossing), max(p[2] for p in crossing)
    along_x = cx1 - cx0 > cz1 - cz0

    (sx, sy, sz), sh = route.start
    children = [{'id': f'start{number}', 'name': 'StartPoint',
                 'transform': {'position': [round(v, 4) for v in frame.point((sx, sy + 0.61, sz))],
                               'rotation': [0, frame.yaw(sh), 0]}},
                road(route, frame)]
    children += river(route, frame, bounds, look)
    children += pickup(route.marks['pickup'], frame, goods)
    children += [checkpoint('ResumePoint' if k == 0 else f'ResumePoint{k + 1}',
                            route.marks[name], frame)
                 for k, name in enumerate(sorted(n for n in route.marks if n.startswith('resume')))]
    children += obstacles([route.marks[b] for b in barriers], frame)
    for k, (eye, at) in enumerate(intro_cameras(route)):
        position, rotation = _camera(frame, eye, at)
        children.append({'name': f'CamPos_{k + 1}', 'tag': f'CamPos_{k + 1}',
                         'transform': {'position': position, 'rotation': rotation}})
    children.append({'name': 'Waypoints', 'children': [
        {'name': f'Waypoint{k + 1}',
         'transform': {'position': [round(v, 3) for v in frame.point((p[0], p[1] + 0.6, p[2]))]}}
        for k, p in enumerate(waypoints)]})
    site = Site(route, frame, bounds, (cx0, cx1, cz0, cz1), along_x, random.Random(seed),
                look.get('reach', 0.0), look.get('widen', 0.0))
    children.append({'name': 'Scenery', 'children': look['dress'](site)})
    # The level's own sky, light and fog: shown with the level's root, it is the last enabled.
    children.append({'name': 'Air', 'components': [{'class': 'SceneSettings',
                                                   'fields': {k: list(v) if isinstance(v, tuple) else v
                                                              for k, v in look['air'].items()}}]})
    return {'id': f'level{number}', 'name': f'Level{number}', 'active': number == 1,
            'transform': {'position': [round(v, 4) for v in end],
                          'rotation': [0, round(route.heading, 4), 0]},
            'children': children}


def crates():
    return [shape(f'Crate{k + 1}', 'Box', WOOD, p, scale=(1, 1, 1))
            for k, p in enumerate(((-0.6, 0.5, -1.5), (0.6, 0.5, -1.5), (0, 1.5, -1.5),
                                   (0, 0.5, 1.2)))]


def logs():
    return [shape(f'Log{k + 1}', 'Cylinder', WOOD, (-1 + k * 0.7, 0.3 + (k % 2) * 0.55, 0),
                  scale=(0.55, 3.2, 0.55), rotation=(90, 0, 0)) for k in range(4)]


def sacks():
    return [shape(f'Sack{k + 1}', 'Box', CONCRETE, ((k % 3) * 1.1 - 1.1, 0.35 + (k // 3) * 0.6, 0),
                  scale=(1, 0.6, 1.4)) for k in range(5)]


def route1():
    """The farm road: a sharp bend after the pickup, a rise over a hill, a ford, a last bend."""
    r = Route(0, 0, 0)
    r.straight(36).mark('pickup').straight(16)
    r.turn(90, 14, outside='bend').straight(12).mark('resume1').straight(12)
    r.straight(30, 3).straight(14).straight(30, -3).straight(6)
    r.straight(6, -0.9, 'ford', 1).straight(10, 0, 'ford', 1).straight(6, 0.9, 'ford', 1)
    r.straight(14).mark('resume2').straight(6).turn(-60, 30).straight(24)
    return r


def route2():
    """The river bridge: a chicane to the pickup, ramps up onto a long bridge, a bend right and a
    bend left to the gate."""
    r = Route(40, 0, 0)
    r.straight(24).turn(-45, 30).straight(18).mark('pickup', 6).turn(45, 30).straight(18)
    r.mark('resume1', 6).straight(28, 2.5, pieces=3).straight(26, 0, 'bridge', 3)
    r.straight(28, -2.5, pieces=3).straight(10).turn(90, 22, outside='bend')
    r.straight(16).mark('resume2', 6).turn(-90, 26).straight(26)
    return r


def route3():
    """The hill pass: a climb, a hairpin at the top, down again to a low bridge, a long left bend."""
    r = Route(80, 0, 0)
    r.straight(30).mark('pickup', 8).turn(30, 40).straight(36, 3.5, pieces=3)
    r.straight(10).mark('resume1', 4).turn(-150, 16, outside='hairpin').straight(30, -3.5, pieces=3)
    r.straight(12).turn(30, 24).straight(8).mark('resume2', 4).straight(6)
    r.straight(20, 0, 'bridge', 2).straight(14).turn(-45, 35).straight(22)
    return r


def objects():
    levels = [level(1, route1(), crates(), ['bend2', 'bend3', 'bend4', 'bend5'],
                    gameplay_scenery.FARM, seed=11),
              level(2, route2(), logs(), ['bend2', 'bend4'], gameplay_scenery.RIVERSIDE, seed=22),
              level(3, route3(), sacks(), ['hairpin3', 'hairpin5', 'hairpin7', 'hairpin9'],
                    gameplay_scenery.HILL_PASS, seed=33)]
    return [{'name': 'Levels', 'children': levels},
            {'id': 'endPoint', 'name': 'EndingPoint', 'tag': 'EndingPoint',
             'transform': {'position': list(levels[0]['transform']['position']),
                           'rotation': list(levels[0]['transform']['rotation'])},
             'components': [{'class': 'BoxCollider',
                             'fields': {'size': [ROAD_WIDTH, 3, 3], 'center': [0, 1.5, 0],
                                        'isTrigger': True}}],
             'children': ending_gate()}]
