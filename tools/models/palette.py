"""The one palette of every model, shared by the Blender scripts and by the checks that
read the exported files without Blender (plain Python, no bpy)."""

# The palette: sRGB hex values, named by what they paint. Materials carry these names, so
# the engine and docs/art.md can speak of "TunicBlue" rather than of a number.
PALETTE = {
    # shared by both biomes
    "Skin": "#f1c27d",
    "SkinShade": "#d9a066",
    "Hair": "#5a3b22",
    "Eye": "#222222",
    "White": "#f4f1e8",
    "Cloth": "#efe6d2",
    "Shirt": "#3a7ca5",
    "Trousers": "#34495e",
    "Leather": "#8d5a2b",
    "Boot": "#4a3426",
    "TunicBlue": "#3a6fd8",
    "TunicBlueDark": "#28509e",
    "EnemyRed": "#c8423a",
    "EnemyRedDark": "#8e2b25",
    "GoblinSkin": "#b9c79a",
    "Steel": "#ced6e2",
    "SteelDark": "#8a8f99",
    "Iron": "#5b5b5b",
    "IronDark": "#3d3d3d",
    "Gold": "#e9b44c",
    "Wood": "#7a5230",
    "WoodLight": "#a3825e",
    "WoodDark": "#5e3d22",
    "Plank": "#d8aa6e",
    "Log": "#6b4226",
    "Stone": "#8c8f96",
    "StoneLight": "#a6a9b0",
    "StoneDark": "#6e6e6e",
    "Soot": "#4a4a4a",
    "Roof": "#a0422a",
    "RoofDark": "#7e3320",
    "Plaster": "#e8d8b0",
    "Brick": "#a4442f",
    "BrickDark": "#7e3322",
    "Glass": "#7fb7d9",
    "Ember": "#ff8a1f",
    "Coal": "#2b2b2b",
    "Ore": "#7686a0",
    "OreGlint": "#b8c4d6",
    "Ingot": "#f0a028",
    "Canvas": "#c8553d",
    "Cloud": "#ffffff",
    "CloudShade": "#e4e9f0",
    "Feather": "#3b3b44",
    "FeatherLight": "#5a5a66",
    "Beak": "#e9a23b",
    "Sail": "#efe6d2",
    "Flag": "#c8423a",
    # meadow accents
    "Leaf": "#4e9a3f",
    "LeafLight": "#5aab48",
    "PineNeedle": "#3f8f3a",
    "PineLight": "#4aa043",
    "Grass": "#5fa04c",
    "Berry": "#c8423a",
    "BloomYellow": "#f2d16b",
    "BloomPink": "#e07aa0",
    # canyon accents
    "Autumn": "#c77b2e",
    "AutumnLight": "#d08a34",
    "Cactus": "#5b8c3a",
    "CactusLight": "#6fa347",
    "DryGrass": "#a7923f",
    "DryGrassLight": "#b8a052",
    "RedRock": "#9a6a50",
    "RedRockLight": "#b07a5a",
    "Mesa": "#b5643c",
    "MesaBand": "#c97a4a",
    "MesaCap": "#a8573a",
    "Bone": "#eee6d2",
    "Sand": "#cdb88a",
}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
