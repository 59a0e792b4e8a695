"""Shared pieces of the scene generators: the JSON writer and small builders.

The scene files under assets/scenes/ are written by make_scenes.py from the modules beside it;
edit the modules and run it again, never the JSON by hand (the test suite checks that the
files and the generators agree).
"""

import json


def _is_numbers(value):
    return isinstance(value, list) and all(
        isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)


def _numbers(value):
    return "[" + ", ".join(_number(v) for v in value) + "]"


def _number(value):
    if isinstance(value, float):
        rounded = round(value, 6)
        if rounded == int(rounded) and abs(rounded) < 1e15:
            return str(int(rounded))
        return repr(rounded)
    return json.dumps(value, ensure_ascii=False)


def _write(value, indent, out):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            out.append("{}")
            return
        out.append("{\n")
        items = list(value.items())
        for i, (key, item) in enumerate(items):
            out.append(pad + "  " + json.dumps(key, ensure_ascii=False) + ": ")
            _write(item, indent + 1, out)
            out.append(",\n" if i + 1 < len(items) else "\n")
        out.append(pad + "}")
    elif isinstance(value, list):
        if not value:
            out.append("[]")
        elif _is_numbers(value):
            out.append(_numbers(value))
        elif all(_is_numbers(v) for v in value) and sum(len(_numbers(v)) + 2 for v in value) < 90:
            out.append("[" + ", ".join(_numbers(v) for v in value) + "]")
        else:
            out.append("[\n")
            for i, item in enumerate(value):
                out.append(pad + "  ")
                _write(item, indent + 1, out)
                out.append(",\n" if i + 1 < len(value) else "\n")
            out.append(pad + "]")
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        out.append(_number(value))
    else:
        out.append(json.dumps(value, ensure_ascii=False))


def dumps(document):
    """The scene file text: two-space indent, number lists on one line, UTF-8 as it stands."""
    out = []
    _write(document, 0, out)
    out.append("\n")
    return "".join(out)


def shape(name, kind="Box", color=(1, 1, 1, 1), position=None, scale=None, rotation=None,
          shadows=True, **extra):
    """An object drawn as one of the renderer's shapes (Box, Cylinder, Sphere, Plane)."""
    transform = {}
    if position is not None:
        transform["position"] = list(position)
    if rotation is not None:
        transform["rotation"] = list(rotation)
    if scale is not None:
        transform["scale"] = list(scale)
    fields = {"shape": kind, "color": list(color)}
    if not shadows:
        fields["castShadows"] = False
    obj = {"name": name}
    if transform:
        obj["transform"] = transform
    obj["components"] = [{"class": "MeshRenderer", "fields": fields}]
    obj.update(extra)
    return obj


def sound(name, clip, volume=1.0, **fields):
    """An object carrying one AudioSource playing the stored clip `clip`."""
    values = {"clip": clip}
    if volume != 1.0:
        values["volume"] = volume
    values.update(fields)
    return {"name": name, "components": [{"class": "AudioSource", "fields": values}]}
