#!/usr/bin/env python3
"""Builds a model file (.c3b, see docs/formats.md) from a small description.

usage: build_model.py DESCRIPTION.json OUTPUT.c3b

The description (assets/models/*.json) lists nodes made of simple solids (box, frustum,
prism), each face mapped onto a named rectangle ("regions": [u0, v0, u1, v1], 0..1 from the
picture's top left) of the model's picture, and an optional transformation:
a second pose per node reached over the node's own "phase" of the unfold, an attack loop and
the way back. The builder writes flat-shaded meshes (normals per face), texture coordinates
into the regions, and the animation clips of node transforms. Output is generated: edit the
description, not the .c3b.
"""

import json
import math
import sys


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n] if n > 1e-9 else [0.0, 0.0, 0.0]


def frustum(shape):
    """Eight corners of a solid along z whose rectangle changes from one end to the other."""
    z0, z1 = shape["z"]
    w0, w1 = shape["width"]
    h0, h1 = shape["height"]
    cx, cy = shape.get("center", [0, 0])
    (ox0, oy0), (ox1, oy1) = shape.get("offset", [[0, 0], [0, 0]])
    corners = []
    for z, w, h, ox, oy in ((z0, w0, h0, ox0, oy0), (z1, w1, h1, ox1, oy1)):
        for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            corners.append([cx + ox + sx * w / 2, cy + oy + sy * h / 2, z])
    faces = [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]
    return corners, faces


def box(shape):
    cx, cy, cz = shape["center"]
    sx, sy, sz = shape["size"]
    return frustum({"z": [cz - sz / 2, cz + sz / 2], "width": [sx, sx], "height": [sy, sy],
                    "center": [cx, cy]})


def prism(shape):
    """A convex outline in the plane "xz" or "yz", extruded along the missing axis."""
    outline = shape["outline"]
    d0, d1 = shape["depth"]
    plane = shape["plane"]
    corners = []
    for d in (d0, d1):
        for a, b in outline:
            corners.append([a, d, b] if plane == "xz" else [d, a, b])
    n = len(outline)
    faces = [list(range(n)), list(range(n, 2 * n))]
    for i in range(n):
        j = (i + 1) % n
        faces.append([i, j, n + j, n + i])
    return corners, faces


SHAPES = {"box": box, "frustum": frustum, "prism": prism}


class Mesh:
    def __init__(self, name, node):
        self.name = name
        self.node = node
        self.positions = []
        self.normals = []
        self.uvs = []
        self.indices = []

    def add_solid(self, corners, faces, region):
        centre = [sum(c[k] for c in corners) / len(corners) for k in range(3)]
        u0, v0, u1, v1 = region
        for face in faces:
            points = []
            for index in face:
                p = corners[index]
                if not points or dot(sub(p, points[-1]), sub(p, points[-1])) > 1e-12:
                    points.append(p)
            if len(points) > 1 and dot(sub(points[0], points[-1]), sub(points[0], points[-1])) < 1e-12:
                points.pop()
            if len(points) < 3:
                continue
            normal = [0.0, 0.0, 0.0]
            for i in range(1, len(points) - 1):
                c = cross(sub(points[i], points[0]), sub(points[i + 1], points[0]))
                normal = [normal[k] + c[k] for k in range(3)]
            face_centre = [sum(p[k] for p in points) / len(points) for k in range(3)]
            if dot(normal, sub(face_centre, centre)) < 0:
                points.reverse()
                normal = [-x for x in normal]
            normal = norm(normal)
            # Texture coordinates: the face seen along its main axis, fitted into the cell.
            axis = max(range(3), key=lambda k: abs(normal[k]))
            a, b = [k for k in range(3) if k != axis]
            amin = min(p[a] for p in points)
            amax = max(p[a] for p in points)
            bmin = min(p[b] for p in points)
            bmax = max(p[b] for p in points)
            base = len(self.positions)
            for p in points:
                ua = (p[a] - amin) / (amax - amin) if amax > amin else 0.5
                vb = (p[b] - bmin) / (bmax - bmin) if bmax > bmin else 0.5
                self.positions.append(p)
                self.normals.append(normal)
                self.uvs.append([u0 + ua * (u1 - u0), v0 + vb * (v1 - v0)])
            for i in range(1, len(points) - 1):
                pa, pb, pc = points[0], points[i], points[i + 1]
                if dot(cross(sub(pb, pa), sub(pc, pa)), normal) <= 1e-9:
                    continue  # a corner collapsed onto another (a cone's tip)
                self.indices += [base, base + i, base + i + 1]


def rounded(values):
    return [round(v, 4) for v in values]


def slice_keys(keys, start, end):
    """The keys of [start, end] rebased to 0, with exact values at both ends."""
    def value_at(t):
        if t <= keys[0][0]:
            return keys[0][1:]
        if t >= keys[-1][0]:
            return keys[-1][1:]
        for k in range(1, len(keys)):
            if keys[k][0] >= t:
                a, b = keys[k - 1], keys[k]
                u = (t - a[0]) / (b[0] - a[0]) if b[0] > a[0] else 1.0
                return [a[i] + (b[i] - a[i]) * u for i in range(1, 4)]
        return keys[-1][1:]
    out = [[0.0] + value_at(start)]
    out += [[k[0] - start] + k[1:] for k in keys if start < k[0] < end]
    out.append([end - start] + value_at(end))
    return [rounded(k) for k in out]


def build_clips(description, rest):
    motion = description.get("motion")
    if not motion:
        return []
    unfold = motion["unfold"]        # plane -> robot ends here
    attack_end = motion["attack_end"]  # attack loop from unfold to here
    duration = motion["duration"]    # robot -> plane from attack_end to here
    back = (duration - attack_end) / unfold
    tracks = []
    for node in description["nodes"]:
        pose = node.get("robot", {})
        if not pose and not node.get("attack"):
            continue
        t0, t1 = node.get("phase", [0, unfold])
        track = {"node": node["name"]}
        for channel in ("translation", "rotation", "scale"):
            plane = rest[node["name"]][channel]
            robot = pose.get(channel, plane)
            attack = node.get("attack", {}).get(channel, [])
            if robot == plane and not attack:
                continue
            keys = [[0.0] + plane, [t0] + plane, [t1] + robot, [unfold] + robot]
            keys += [list(k) for k in attack]
            keys += [[attack_end] + robot,
                     [attack_end + (unfold - t1) * back] + robot,
                     [attack_end + (unfold - t0) * back] + plane,
                     [duration] + plane]
            track[channel] = [rounded(k) for k in keys]
        if len(track) > 1:
            tracks.append(track)
    clips = [{"name": "", "duration": duration, "tracks": tracks}]
    for name, start, end in (("planeToRobot", 0, unfold), ("robotAttack", unfold, attack_end),
                             ("robotToPlane", attack_end, duration)):
        sliced = []
        for track in tracks:
            entry = {"node": track["node"]}
            for channel in ("translation", "rotation", "scale"):
                if channel in track:
                    entry[channel] = slice_keys(track[channel], start, end)
            sliced.append(entry)
        clips.append({"name": name, "duration": round(end - start, 4), "tracks": sliced})
    return clips


def build(description):
    regions = description.get("regions", {})
    nodes = []
    meshes = []
    rest = {}
    for node in description["nodes"]:
        entry = {"name": node["name"]}
        if node.get("parent"):
            entry["parent"] = node["parent"]
        for channel, default in (("translation", [0, 0, 0]), ("rotation", [0, 0, 0]),
                                 ("scale", [1, 1, 1])):
            value = [float(v) for v in node.get(channel, default)]
            rest.setdefault(node["name"], {})[channel] = value
            if value != default:
                entry[channel] = value
        nodes.append(entry)
        if node.get("shapes"):
            mesh = Mesh(node["name"], node["name"])
            for shape in node["shapes"]:
                corners, faces = SHAPES[shape["kind"]](shape)
                region = shape.get("region", "")
                if region not in regions:
                    raise SystemExit("%s: unknown texture region \"%s\"" % (node["name"], region))
                mesh.add_solid(corners, faces, regions[region])
            meshes.append(mesh)
    out = {"version": 1, "generator": "tools/models/build_model.py", "nodes": nodes, "meshes": []}
    for mesh in meshes:
        item = {"name": mesh.name, "node": mesh.node}
        if description.get("texture"):
            item["texture"] = description["texture"]
        item["positions"] = [round(v, 4) for p in mesh.positions for v in p]
        item["normals"] = [round(v, 5) for n in mesh.normals for v in n]
        item["uvs"] = [round(v, 5) for t in mesh.uvs for v in t]
        item["indices"] = mesh.indices
        out["meshes"].append(item)
    clips = build_clips(description, rest)
    if clips:
        out["animations"] = clips
    return out


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], encoding="utf-8") as source:
        description = json.load(source)
    model = build(description)
    with open(sys.argv[2], "w", encoding="utf-8") as target:
        json.dump(model, target, separators=(",", ":"))
        target.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
