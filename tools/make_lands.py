#!/usr/bin/env python3
"""Writes the land templates (content/Islands/) and world surfaces (content/Surfaces/) from the
world catalogue: each land's start pad at the land's origin, a climb of steps from it to the next
land's pad (worked out in the land's own frame from both lands' authored poses), the trigger
volume, the start and end points, anchors and the obstacles placed on rest pads.

Run from the repository root after changing land positions or the character's jump:
    python3 tools/make_lands.py
The content check (test_game_content) verifies every gap against the authored jump."""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")

STEP = 3.0          # step side [m]
STEP_THICK = 0.8    # step thickness [m]
PAD = 8.0           # start pad side [m]; big lands get BIG_PAD
BIG_PAD = 12.0
PAD_THICK = 1.0
MAX_GAP = 3.0       # largest edge-to-edge gap between two platforms [m]
MAX_RISE = 1.8      # largest rise from one platform's top to the next [m]
ZIGZAG = 1.0        # sideways offset of alternate steps [m]
START_HEIGHT = 1.1  # start point above the pad's top: the character's pivot is its capsule centre [m]
SUMMIT_RUN = 24.0   # the last land of a world climbs on to a summit this far ahead [m]
SUMMIT_RISE = 5.0

STYLE = {
    "world_1": {"pad": "Materials/Lands/Meadow Grass", "base": "Materials/Lands/Meadow Soil",
                "step": "Materials/Lands/Meadow Step", "ground": "Materials/Lands/Meadow Ground"},
    "world_2": {"pad": "Materials/Lands/Peaks Snow", "base": "Materials/Lands/Peaks Rock",
                "step": "Materials/Lands/Peaks Step", "ground": "Materials/Lands/Peaks Ground"},
}
SUMMIT_MATERIAL = "Materials/Lands/Summit"

# Obstacles by land, placed beside the climbing line so the climb itself stays clear:
#   (template under Prefabs/Obstacles/, anchor, along, side, up, turn)
# anchor: "pad" (the start pad's top), "ground" (the world's ground below the land), or a step
# number (that step's top); along / side: metres along the climb and to its right; up: metres
# above the anchor; turn: degrees from the climbing direction.
OBSTACLES = {
    "Land 1": [("Trampoline", "pad", -2.0, 2.5, 0, 0),
               ("DisappearObject", 1, 0, 0, 1.4, 0), ("DisappearObject", 2, 0, 0, 1.4, 0),
               ("DisappearObject", 3, 0, 0, 1.4, 0)],
    "Land 2": [("Glass", 3, 0, -3.6, 0.1, 0), ("MovingPlatform", "pad", 0, -6.5, 0.3, -90)],
    "Land 3": [("RotatingObject", "pad", -1.0, 3.2, 0.125, 0), ("Swiper", "pad", 3.5, -4.5, 0, 0)],
    "Land 4": [("WindZoneArea", "pad", 0, -2.5, 0, 0), ("Bubble", 2, 0, 3.5, 1.5, 0)],
    "Land 5": [("DeadWater", "ground", 0, -16.0, 0.05, 0), ("Telegate", "ground", -2.0, 9.0, 0, 90),
               ("WaterFlow", "ground", 10.0, 8.0, 0, 0)],
    "Land 6": [("Bomb", "pad", -2.0, 2.5, 0.5, 0), ("DisappearObject", 2, 0, 0, 1.4, 0),
               ("DisappearObject", 4, 0, 0, 1.4, 0)],
    "Land 7": [("Shooter", "pad", -5.0, 0, 0, 0), ("ShakingPlatform", 2, 0, 3.6, 0.25, 0)],
    "Land 8": [("Vehicle", "pad", -1.5, 2.5, 0.25, 0), ("Glass", 4, 0, -3.6, 0.1, 0)],
    "Land 9": [("Trampoline", "pad", -2.0, -2.5, 0, 0), ("Bubble", 3, 0, -3.5, 1.5, 0)],
}
GROUND_TOP = -0.5  # world height of the surfaces' ground [m]


def load(path):
    with open(os.path.join(CONTENT, path + ".json")) as f:
        return json.load(f)


def rot_y(v, deg):
    """Rotates (x, z) by a yaw of `deg` degrees as the engine does (z toward x)."""
    a = math.radians(deg)
    x, z = v
    return (x * math.cos(a) + z * math.sin(a), -x * math.sin(a) + z * math.cos(a))


def yaw_of(v):
    return math.degrees(math.atan2(v[0], v[1]))


def r3(v):
    return [round(c, 3) for c in v]


def box(name, pos, scale, material, yaw=0.0, collider=True, extra=None):
    comps = []
    if collider:
        comps.append({"class": "BoxCollider"})
    comps.append({"class": "MeshFilter", "fields": {"mesh": "Cube"}})
    comps.append({"class": "MeshRenderer", "fields": {"materials": [material]}})
    node = {"name": name, "localPosition": r3(pos), "localScale": r3(scale), "components": comps}
    if yaw:
        node["localRotation"] = [0, round(yaw, 3), 0]
    if extra:
        node.update(extra)
    return node


def edge_along(half, u):
    """Distance from a square's centre to its edge along the unit direction u (square's frame)."""
    return half / max(abs(u[0]), abs(u[1]), 1e-6)


def climb(d_xz, dy, start_half, end_half, rest_at=None):
    """Step centres (t along the line, lateral, top) from a pad to the next one."""
    length = math.hypot(*d_xz)
    free = length - start_half - end_half
    k = max(math.ceil((free - MAX_GAP) / (STEP + MAX_GAP)), math.ceil(dy / MAX_RISE) - 1, 1)
    gap = (free - k * STEP) / (k + 1)
    while gap < 0.6 and k > 1:
        k -= 1
        gap = (free - k * STEP) / (k + 1)
    steps = []
    for j in range(k):
        t = start_half + gap * (j + 1) + STEP * (j + 0.5)
        lateral = ZIGZAG if j % 2 == 0 else -ZIGZAG
        steps.append((t, lateral, dy * (j + 1) / (k + 1)))
    return steps, gap


def land_template(world, index, lands, records, surface_box):
    rec = records[index]
    f = rec["fields"]
    name = rec["_name"]
    pos = f["ScenePosition"]
    yaw = f["SceneEulerAngles"][1]
    big = f.get("IsBigLand", False)
    half = (BIG_PAD if big else PAD) / 2
    style = STYLE[world["fields"]["ID"]]
    first = index == 0
    last = index == len(records) - 1

    if not last:
        nxt = records[index + 1]["fields"]
        npos = nxt["ScenePosition"]
        nyaw = nxt["SceneEulerAngles"][1]
        nhalf = (BIG_PAD if nxt.get("IsBigLand", False) else PAD) / 2
        d = rot_y((npos[0] - pos[0], npos[2] - pos[2]), -yaw)
        dy = npos[1] - pos[1]
        u = (d[0] / math.hypot(*d), d[1] / math.hypot(*d))
        back = rot_y((-u[0], -u[1]), yaw - nyaw)  # toward this land, in the next land's frame
        start_edge = edge_along(half, u)
        end_edge = edge_along(nhalf, back)
    else:
        # On to the summit, carrying on in the direction the world climbs.
        prev = records[index - 1]["fields"]["ScenePosition"]
        d = rot_y((pos[0] - prev[0], pos[2] - prev[2]), -yaw)
        u = (d[0] / math.hypot(*d), d[1] / math.hypot(*d))
        d = (u[0] * SUMMIT_RUN, u[1] * SUMMIT_RUN)
        dy = SUMMIT_RISE
        start_edge = edge_along(half, u)
        end_edge = 3.0
    facing = yaw_of(u)
    perp = (u[1], -u[0])
    steps, _ = climb(d, dy, start_edge, end_edge)

    children = [
        box("Start Pad", (0, -PAD_THICK / 2, 0), (2 * half, PAD_THICK, 2 * half), style["pad"]),
        box("Pad Base", (0, -PAD_THICK - 1.0, 0), (2 * half * 0.8, 2.0, 2 * half * 0.8), style["base"]),
        {"name": "Start Point", "localPosition": [0, START_HEIGHT, 0], "localRotation": [0, round(facing, 3), 0]},
    ]
    climb_nodes = []
    for j, (t, lat, top) in enumerate(steps):
        c = (u[0] * t + perp[0] * lat, u[1] * t + perp[1] * lat)
        climb_nodes.append(box("Step %d" % (j + 1), (c[0], top - STEP_THICK / 2, c[1]),
                               (STEP, STEP_THICK, STEP), style["step"], yaw=facing))
    if last:
        c = (u[0] * (math.hypot(*d) + 0.0), u[1] * (math.hypot(*d) + 0.0))
        climb_nodes.append(box("Summit", (c[0], dy - PAD_THICK / 2, c[1]), (6, PAD_THICK, 6), SUMMIT_MATERIAL,
                               yaw=facing))
        children.append({"name": "End Point", "localPosition": r3((c[0] - u[0] * 1.5, dy + START_HEIGHT,
                                                                     c[1] - u[1] * 1.5)),
                         "localRotation": [0, round(facing + 180, 3), 0]})
    children.append({"name": "Climb", "children": climb_nodes})

    # The trigger covers the start pad; the first land's also covers the world's ground, so a fall
    # onto the surface counts as being back on the first land.
    if first and surface_box is not None:
        (cx, cz, sx, sz) = surface_box
        lc = rot_y((cx - pos[0], cz - pos[2]), -yaw)
        trigger_pos = (lc[0], 0.5 - pos[1], lc[1])
        trigger_size = (sx, 4.0, sz)
    else:
        trigger_pos = (0, 2.5, 0)
        trigger_size = (2 * half + 1, 6.0, 2 * half + 1)
    children.append({"name": "Trigger", "localPosition": r3(trigger_pos), "components": [
        {"class": "BoxCollider", "fields": {"isTrigger": True, "size": r3(trigger_size)}},
        {"class": "PlayerEnterTrigger"}]})

    anchors = [{"name": "Checkpoint", "localPosition": r3((-perp[0] * (half - 1.5), 0, -perp[1] * (half - 1.5)))}]
    if last:
        anchors.append({"name": "Next Gate", "localPosition": r3((u[0] * math.hypot(*d), dy, u[1] * math.hypot(*d)))})
    if first and world["fields"]["ID"] != "world_1":
        anchors.append({"name": "Previous Gate", "localPosition": r3((-u[0] * (half - 1.5), 0, -u[1] * (half - 1.5)))})
    children.append({"name": "Anchors", "children": anchors})

    obstacles = []
    for n, (prefab, anchor, along, side, up, turn) in enumerate(OBSTACLES.get(name, [])):
        if anchor == "pad":
            base, top = (0.0, 0.0), 0.0
        elif anchor == "ground":
            base, top = (0.0, 0.0), GROUND_TOP - pos[1]
        else:
            t, lat, top = steps[anchor - 1]
            base = (u[0] * t + perp[0] * lat, u[1] * t + perp[1] * lat)
        at = (base[0] + u[0] * along + perp[0] * side, top + up, base[1] + u[1] * along + perp[1] * side)
        obstacles.append({"template": "Prefabs/Obstacles/" + prefab, "name": "%s %d" % (prefab, n + 1),
                          "localPosition": r3(at), "localRotation": [0, round(facing + turn, 3), 0]})
    children.append({"name": "Obstacles", "children": obstacles})

    children.extend(progress_content(world, index, records, half, u, perp, facing, d, dy))

    island = {"class": "Island", "fields": {
        "isFirstLand": first,
        "data": "Datas/Islands/" + name,
        "playerStartPosition": "Start Point",
        "endPosition": "End Point" if last else None,
        "trigger": "Trigger"}}
    return {"template": {"name": name, "components": [island], "children": children}}


# ---- Checkpoints, world gates and respawn areas ------------------------------------------------
# Every land has a checkpoint on its start pad, beside the start point (to its left unless the
# land's obstacles need that side); the last land of a world has a gate to the next world on its
# summit, and the first land of every later world a gate back behind its start point. Respawn
# areas cover the pads of the lands where a fall is likely; their respawn point is the land's start.
CHECKPOINT_TRIGGER = (2.0, 3.0, 2.0)  # checkpoint volume [m]: clear of the start point by 1 m
GATE_TRIGGER = (2.4, 3.0, 0.8)        # gate volume [m], thin along the climb: clear of the end point
# (along, side) of the checkpoint on the pad, where the default left-hand spot is taken.
CHECKPOINT_SPOT = {"Land 4": (0.0, 1.0), "Land 9": (1.5, -1.0)}
RESPAWN_LANDS = {"Land 2", "Land 5", "Land 7", "Land 8"}
CHECKPOINT_SOUND = "Audio/Checkpoint"
GATE_SOUND = "Audio/Whoosh"
LOCK_MATERIAL = "Materials/Lands/Checkpoint Locked"
UNLOCK_MATERIAL = "Materials/Lands/Checkpoint Reached"
GATE_MATERIAL = "Materials/Lands/Gate"


def checkpoint_node(name, half, u, perp, facing):
    along, side_sign = CHECKPOINT_SPOT.get(name, (0.0, -1.0))
    side = side_sign * (half - 1.5)
    at = (u[0] * along + perp[0] * side, 0, u[1] * along + perp[1] * side)
    sx, sy, sz = CHECKPOINT_TRIGGER
    return {"name": "Checkpoint", "localPosition": r3(at), "localRotation": [0, round(facing, 3), 0],
            "components": [
                {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [sx, sy, sz], "center": [0, sy / 2, 0]}},
                {"class": "Checkpoint", "fields": {
                    "landData": "Datas/Islands/" + name,
                    "lockGroup": "Checkpoint/Locked",
                    "unlockGroup": "Checkpoint/Reached",
                    "particle": "Checkpoint/Burst",
                    "reachAudio": CHECKPOINT_SOUND,
                    "_collider": "Checkpoint"}}],
            "children": [
                {"name": "Locked", "children": [
                    box("Pole", (0, 1.0, 0), (0.15, 2.0, 0.15), LOCK_MATERIAL, collider=False),
                    box("Flag", (0.35, 1.75, 0), (0.6, 0.4, 0.05), LOCK_MATERIAL, collider=False)]},
                {"name": "Reached", "active": False, "children": [
                    box("Pole", (0, 1.0, 0), (0.15, 2.0, 0.15), UNLOCK_MATERIAL, collider=False),
                    box("Flag", (0.35, 1.75, 0), (0.6, 0.4, 0.05), UNLOCK_MATERIAL, collider=False)]},
                {"name": "Burst", "localPosition": [0, 1.5, 0], "components": [{"class": "ParticleSystem", "fields": {
                    "main": {"duration": 0.5, "loop": False, "startLifetime": 0.8, "startSpeed": 4, "startSize": 0.3,
                             "playOnAwake": False, "maxParticles": 60},
                    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 40}]}}}]}]}


def gate_node(name, world_path, gate_type, at, facing):
    sx, sy, sz = GATE_TRIGGER
    return {"name": name, "localPosition": r3(at), "localRotation": [0, round(facing, 3), 0],
            "components": [
                {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [sx, sy, sz], "center": [0, sy / 2, 0]}},
                {"class": "WorldGate", "fields": {"destinationWorld": world_path, "type": gate_type,
                                                  "teleportSound": GATE_SOUND}}],
            "children": [
                box("Left Post", (-1.4, 1.6, 0), (0.3, 3.2, 0.3), GATE_MATERIAL, collider=False),
                box("Right Post", (1.4, 1.6, 0), (0.3, 3.2, 0.3), GATE_MATERIAL, collider=False),
                box("Lintel", (0, 3.35, 0), (3.1, 0.3, 0.3), GATE_MATERIAL, collider=False)]}


def respawn_area_node(half):
    return {"name": "Respawn Area", "localPosition": [0, 1.5, 0], "components": [
                {"class": "BoxCollider", "fields": {"isTrigger": True, "size": r3((2 * half, 3.0, 2 * half))}},
                {"class": "CheckPlayerInArea"}],
            "children": [{"name": "Respawn Point", "tag": "Checkpoint", "localPosition": [0, START_HEIGHT - 1.5, 0]}]}


def progress_content(world, index, records, half, u, perp, facing, d, dy):
    name = records[index]["_name"]
    nodes = [checkpoint_node(name, half, u, perp, facing)]
    catalogue = load("Datas/_List/Worlds")["fields"]["Datas"]
    world_index = [load(w)["fields"]["ID"] for w in catalogue].index(world["fields"]["ID"])
    if index == len(records) - 1 and world_index + 1 < len(catalogue):
        summit = (u[0] * math.hypot(*d), dy, u[1] * math.hypot(*d))
        nodes.append(gate_node("Next Gate", catalogue[world_index + 1], 0, summit, facing))
    if index == 0 and world_index > 0:
        behind = (-u[0] * (half - 1.5), 0, -u[1] * (half - 1.5))
        nodes.append(gate_node("Previous Gate", catalogue[world_index - 1], 1, behind, facing))
    if name in RESPAWN_LANDS:
        nodes.append(respawn_area_node(half))
    return nodes


# ---------------------------------------------------------------------------------------------
# The bots' course on every land: the land's NavMeshSurface, a chain of point groups (the pad,
# then every step or the summit), a one-way NavMeshLink across every gap up to the next land's
# pad (OffMeshLinkExtension on the higher ones), suicide points beside the climb, and the
# "DeadGround" floor under the land that ends a bot's fall (on a layer the player ignores).

BOT_LINK_INSET = 0.8      # link ends lie this far inside a platform's edge [m] (walkable: 0.4)
BOT_LINK_WIDTH = 1.0      # [m]
BOT_HIGH_RISE = 1.5       # gaps rising more than this get a higher hop [m]
BOT_BONUS_PER_RISE = 0.6  # extra hop height per metre of rise [m/m]
BOT_POINT_LIFT = 0.1      # points sit this far above a platform's top [m]
BOT_SUICIDE_SIDE = 1.0    # suicide points this far from a step's centre, to its outer side [m]
DEAD_GROUND_LAYER = 9     # JumperBotManager::DeadGroundLayer
DEAD_GROUND_TOP = GROUND_TOP + 0.3  # just above the world's ground, so a fall meets it first
DEAD_GROUND_MARGIN = 12.0
NAV_BUILD = {"agentRadius": 0.4, "agentHeight": 1.8, "agentSlope": 45, "agentClimb": 0.45,
             "voxelSize": 0.2, "voxelHeight": 0.1}


def bot_platforms(template, records, index):
    """The land's walkable platforms in climbing order, in the land's frame, then the next land's
    pad (None on a world's last land): (name, centre x, centre z, top, half side, yaw)."""
    nodes = {c["name"]: c for c in template["template"]["children"]}
    pad = nodes["Start Pad"]
    plats = [("Pad", 0.0, 0.0, 0.0, pad["localScale"][0] / 2, 0.0)]
    for c in nodes["Climb"]["children"]:
        p, sc = c["localPosition"], c["localScale"]
        plats.append((c["name"], p[0], p[2], p[1] + sc[1] / 2, sc[0] / 2, c.get("localRotation", [0, 0, 0])[1]))
    nxt = None
    if index + 1 < len(records):
        f, n = records[index]["fields"], records[index + 1]["fields"]
        d = rot_y((n["ScenePosition"][0] - f["ScenePosition"][0], n["ScenePosition"][2] - f["ScenePosition"][2]),
                  -f["SceneEulerAngles"][1])
        nhalf = (BIG_PAD if n.get("IsBigLand", False) else PAD) / 2
        nxt = ("Next Pad", d[0], d[1], n["ScenePosition"][1] - f["ScenePosition"][1], nhalf,
               n["SceneEulerAngles"][1] - f["SceneEulerAngles"][1])
    return plats, nxt


def bot_edge(plat, u):
    """Distance from a platform's centre to its edge along the unit direction u (land frame)."""
    return edge_along(plat[4], rot_y(u, -plat[5]))


def bot_course(template, records, index):
    plats, nxt = bot_platforms(template, records, index)
    chain = plats + ([nxt] if nxt else [])
    root = template["template"]

    groups = []
    for k, pl in enumerate(plats):
        name = "Group %d" % k
        if k == 0:
            spots = [(-2.0, 0.0), (2.0, 0.0), (0.0, -2.0)]
            pts = [(pl[1] + x, pl[3] + BOT_POINT_LIFT, pl[2] + z) for x, z in spots]
        else:
            pts = [(pl[1], pl[3] + BOT_POINT_LIFT, pl[2])]
        groups.append({"name": name, "pts": pts})

    # Suicide points: beside each step, on its outer side (away from the previous step), and one
    # crash at the pad's far corner on the way to the first step.
    suicides = []
    for k in range(1, len(plats)):
        pl, prev = plats[k], plats[k - 1]
        v = (pl[1] - prev[1], pl[2] - prev[2])
        ln = math.hypot(*v) or 1.0
        u = (v[0] / ln, v[1] / ln)
        perp = (u[1], -u[0])
        side = 1.0 if (pl[1] - prev[1]) * perp[0] + (pl[2] - prev[2]) * perp[1] >= 0 else -1.0
        at = (pl[1] + perp[0] * side * BOT_SUICIDE_SIDE + u[0] * 0.6, pl[3] + BOT_POINT_LIFT,
              pl[2] + perp[1] * side * BOT_SUICIDE_SIDE + u[1] * 0.6)
        suicides.append({"name": "Fall %d" % k, "group": k, "type": 0, "at": at, "crash": 0.5})
    if len(chain) > 1:
        a, b = chain[0], chain[1]
        v = (b[1] - a[1], b[2] - a[2])
        ln = math.hypot(*v) or 1.0
        u = (v[0] / ln, v[1] / ln)
        perp = (u[1], -u[0])
        reach = a[4] - 1.2
        at = (a[1] + u[0] * reach + perp[0] * reach, a[3] + BOT_POINT_LIFT, a[2] + u[1] * reach + perp[1] * reach)
        suicides.append({"name": "Crash 1", "group": 1 if len(plats) > 1 else 0, "type": 1, "at": at, "crash": 0.8})

    links = []
    for k in range(len(chain) - 1):
        a, b = chain[k], chain[k + 1]
        v = (b[1] - a[1], b[2] - a[2])
        ln = math.hypot(*v)
        u = (v[0] / ln, v[1] / ln)
        s = (a[1] + u[0] * (bot_edge(a, u) - BOT_LINK_INSET), a[3], a[2] + u[1] * (bot_edge(a, u) - BOT_LINK_INSET))
        back = (-u[0], -u[1])
        e = (b[1] + back[0] * (bot_edge(b, back) - BOT_LINK_INSET), b[3],
             b[2] + back[1] * (bot_edge(b, back) - BOT_LINK_INSET))
        comps = [{"class": "NavMeshLink", "fields": {"startPoint": r3(s), "endPoint": r3(e), "width": BOT_LINK_WIDTH,
                                                     "bidirectional": False, "area": 0}}]
        rise = b[3] - a[3]
        if rise > BOT_HIGH_RISE:
            comps.append({"class": "OffMeshLinkExtension",
                          "fields": {"BonusForce": round((rise - BOT_HIGH_RISE) * BOT_BONUS_PER_RISE + 0.3, 3)}})
        links.append({"name": "Link %d" % (k + 1), "components": comps})

    group_nodes = []
    for k, g in enumerate(groups):
        points = [{"name": "Point %d" % (j + 1), "tag": "AreaPoint", "localPosition": r3(p)} for j, p in enumerate(g["pts"])]
        fields = {"Points": ["AreaPointGroup/%s/Point %d" % (g["name"], j + 1) for j in range(len(points))],
                  "NextGroups": ["AreaPointGroup/Group %d" % (k + 1)] if k + 1 < len(groups) else [],
                  "SuicidePoints": ["SuicidePoints/" + sp["name"] for sp in suicides if sp["group"] == k]}
        group_nodes.append({"name": g["name"], "components": [{"class": "AreaPointGroup", "fields": fields}],
                            "children": points})
    suicide_nodes = [{"name": sp["name"], "localPosition": r3(sp["at"]), "components": [
        {"class": "BotSuicidePoint", "fields": {"SuicideType": sp["type"], "CrashDistance": sp["crash"]}}]}
        for sp in suicides]

    # The floor under the whole land and its gap to the next one.
    xs = [p[1] for p in chain]
    zs = [p[2] for p in chain]
    land_y = records[index]["fields"]["ScenePosition"][1]
    dead = {"name": "DeadGround", "tag": "DeadGround", "layer": DEAD_GROUND_LAYER,
            "localPosition": r3(((min(xs) + max(xs)) / 2, DEAD_GROUND_TOP - land_y - 0.25, (min(zs) + max(zs)) / 2)),
            "components": [{"class": "BoxCollider", "fields": {
                "size": r3((max(xs) - min(xs) + 2 * DEAD_GROUND_MARGIN, 0.5, max(zs) - min(zs) + 2 * DEAD_GROUND_MARGIN))}}]}

    root["children"] += [
        {"name": "AreaPointGroup", "children": group_nodes},
        {"name": "SuicidePoints", "children": suicide_nodes},
        {"name": "Bot Links", "children": links},
        dead,
    ]
    for c in root["children"]:
        if c["name"] == "Obstacles":
            c.setdefault("components", []).append({"class": "NavMeshModifier", "fields": {"ignoreFromBuild": True}})
    root["components"] += [
        {"class": "NavMeshSurface", "fields": {"collectObjects": 1, "layerMask": 1, "defaultArea": 0,
                                               "buildSettings": NAV_BUILD}},
        {"class": "ParkourArea", "fields": {
            "areaPointGroupPath": "AreaPointGroup", "alwayActive": False, "FirstPointGroup": "AreaPointGroup/Group 0",
            "links": ["Bot Links/" + l["name"] for l in links], "obstacles": [], "surfaces": ["."],
            "minFrontDistance": 6, "Skip": False}},
    ]


def main():
    catalogue = load("Datas/_List/Worlds")
    for world_path in catalogue["fields"]["Datas"]:
        world = load(world_path)
        records = []
        for land_path in world["fields"]["Datas"]:
            rec = load(land_path)
            rec["_name"] = os.path.basename(land_path)
            records.append(rec)
        xs = [r["fields"]["ScenePosition"][0] for r in records]
        zs = [r["fields"]["ScenePosition"][2] for r in records]
        margin = 40.0
        surface_box = ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2 + 10,
                       max(xs) - min(xs) + 2 * margin, max(zs) - min(zs) + 2 * margin + 20)
        style = STYLE[world["fields"]["ID"]]
        for i in range(len(records)):
            t = land_template(world, i, None, records, surface_box)
            bot_course(t, records, i)
            path = os.path.join(CONTENT, "Islands", records[i]["_name"] + ".json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                json.dump(t, f, indent=1)
                f.write("\n")
        if world["fields"].get("HasSurface"):
            (cx, cz, sx, sz) = surface_box
            surface = {"template": {"name": "Surface " + world["fields"]["Name"],
                                    "components": [{"class": "World", "fields": {"stagePath": "Islands/"}}],
                                    "children": [box("Ground", (cx, -1.0, cz), (sx, 1.0, sz), style["ground"])]}}
            path = os.path.join(CONTENT, "Surfaces", "Surface " + world["fields"]["Name"] + ".json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                json.dump(surface, f, indent=1)
                f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
