"""Writes the object-layer map documents that our tables and levels use and the Tiled editor
opens (1.8 … 1.12): full map header, objectgroup layers, point or polyline objects, properties
in the old form (an object of strings)."""

import json


def _text(value):
    """Property values are always strings: integers as decimals, floats without a trailing .0."""
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return str(value)


def _coordinate(value):
    """Positions to 1/100 of a unit: Tiled keeps 15 significant digits when it saves, so a
    longer fraction would change under a designer's first save."""
    value = round(float(value), 2)
    return int(value) if value.is_integer() else value


class TiledMap:
    """One map document. Layers and objects get ids in the order they are added, from 1."""

    def __init__(self, width=1, height=1):
        self.width = width
        self.height = height
        self.layers = []
        self._next_object = 1

    def add_layer(self, name, properties=None):
        layer = {
            "draworder": "topdown",
            "id": len(self.layers) + 1,
            "name": str(name),
            "objects": [],
            "opacity": 1,
            "type": "objectgroup",
            "visible": True,
            "x": 0,
            "y": 0,
        }
        if properties is not None:
            layer["properties"] = {k: _text(v) for k, v in properties.items()}
        self.layers.append(layer)
        return layer

    def _object(self, layer, x, y):
        obj = {
            "height": 0,
            "id": self._next_object,
            "name": "",
            "rotation": 0,
            "type": "",
            "visible": True,
            "width": 0,
            "x": _coordinate(x),
            "y": _coordinate(y),
        }
        self._next_object += 1
        layer["objects"].append(obj)
        return obj

    def add_point(self, layer, x, y, properties=None):
        """A placement or pattern point at (x, y) in the file's own units."""
        obj = self._object(layer, x, y)
        obj["point"] = True
        if properties is not None:
            obj["properties"] = {k: _text(v) for k, v in properties.items()}
        return obj

    def add_polyline(self, layer, points):
        """A path: the object sits at the origin, its points are relative to it."""
        obj = self._object(layer, 0, 0)
        obj["polyline"] = [{"x": _coordinate(x), "y": _coordinate(y)} for x, y in points]
        return obj

    def document(self):
        return {
            "compressionlevel": -1,
            "height": self.height,
            "infinite": False,
            "layers": self.layers,
            "nextlayerid": len(self.layers) + 1,
            "nextobjectid": self._next_object,
            "orientation": "orthogonal",
            "renderorder": "right-down",
            "tiledversion": "1.11.0",
            "tileheight": 1,
            "tilesets": [],
            "tilewidth": 1,
            "type": "map",
            "version": "1.10",
            "width": self.width,
        }

    def text(self):
        return json.dumps(self.document(), indent=1, sort_keys=True) + "\n"
