"""Names asked for by the data: the preload list, the layouts, the skeletal animations, the
particle files, the sprite sheets and the bitmap fonts must name files the folder holds, as the
engine resolves them."""

import re

from assetdir import folder_of, is_particle_file, layout_widgets

PICTURES = (".png", ".jpg")
FONT_FILES = (".ttf", ".fnt")
# Layout fields that name a file, per widget type (a Text's font name is a file only when it
# carries a font file's extension; otherwise it is a system font's name).
LAYOUT_FILE_FIELDS = {
    "Layout": ("backgroundImage",),
    "ScrollView": ("backgroundImage",),
    "Button": ("normal", "pressed", "disabled"),
    "ImageView": ("picture",),
    "LoadingBar": ("picture",),
}


def _ascii(text):
    return "".join(c for c in text if ord(c) < 0x80)


def check_list(assets):
    """The loading screen's list: what each line loads, in the order the screen walks it."""
    text = assets.text("list.txt")
    if text is None:
        return ["list.txt: missing"]
    entries = [_ascii(e) for e in text.split("\n") if e]
    faults = []
    if entries and entries[-1].endswith(PICTURES + (".plist", ".json")):
        faults.append("list.txt: last entry %s is never loaded (end the list with a marker)"
                      % entries[-1])
    position = 0
    while position < len(entries) - 1:
        entry = entries[position]
        if not entry.startswith("Particle") and entry.endswith(".plist"):
            picture = entry.replace(".plist", ".png")
            if not assets.exists(entry):
                faults.append("list.txt: entry %s missing" % entry)
            if not assets.exists(picture):
                faults.append("list.txt: sheet %s has no picture %s" % (entry, picture))
            skipped = entries[position + 1] if position + 1 < len(entries) - 1 else None
            if skipped is not None and skipped != picture:
                faults.append("list.txt: entry %s after sheet %s is never loaded"
                              % (skipped, entry))
            position += 2
            continue
        if not assets.exists(entry):
            faults.append("list.txt: entry %s missing" % entry)
        elif entry.endswith(".json"):
            faults += check_armature(assets, entry)
        elif not entry.endswith(PICTURES):
            faults.append("list.txt: entry %s is loaded as a picture but is not one" % entry)
        position += 1
    return faults


def check_layout(assets, name):
    doc, error = assets.json(name)
    if error:
        return ["%s: %s" % (name, error)]
    faults = []
    for widget in layout_widgets(doc):
        label = widget.get("name") or "(unnamed)"
        fields = list(LAYOUT_FILE_FIELDS.get(widget.get("type"), ()))
        font = widget.get("fontName")
        if widget.get("type") == "Text" and isinstance(font, str) and font.endswith(FONT_FILES):
            fields.append("fontName")
        for field in fields:
            value = widget.get(field)
            if isinstance(value, str) and value and not assets.exists(value):
                what = "font" if field == "fontName" else "picture"
                faults.append("%s: widget %s %s %s missing" % (name, label, what, value))
    return faults


def check_armature(assets, name):
    """Sheets and pictures of a skeletal animation file, both named from the file's folder."""
    doc, error = assets.json(name)
    if error:
        return ["%s: %s" % (name, error)]
    if not isinstance(doc, dict):
        return ["%s: not a skeletal animation document" % name]
    folder = folder_of(name)
    faults = []
    sheets = doc.get("sheets") if isinstance(doc.get("sheets"), list) else []
    for sheet in sheets:
        if isinstance(sheet, str):
            path = folder + sheet
            if not assets.exists(path):
                faults.append("%s: sheet %s missing" % (name, path))
            else:
                faults += check_sheet(assets, path)
                # The asynchronous load takes the picture beside the sheet.
                beside = path[:-len(".plist")] + ".png" if path.endswith(".plist") \
                    else path + ".png"
                if not assets.exists(beside):
                    faults.append("%s: sheet %s has no picture %s" % (name, path, beside))
    for armature in doc.get("armatures") or []:
        for bone in (armature.get("bones") or []) if isinstance(armature, dict) else []:
            for display in (bone.get("displays") or []) if isinstance(bone, dict) else []:
                if not isinstance(display, dict):
                    continue
                picture, frame = display.get("picture"), display.get("frame")
                if isinstance(picture, str) and not assets.exists(folder + picture):
                    faults.append("%s: picture %s missing" % (name, folder + picture))
                if isinstance(frame, str) and frame not in assets.frame_names():
                    faults.append("%s: frame %s is in no sheet" % (name, frame))
    return sorted(set(faults))


def sheet_texture(doc, name):
    """The picture of a sheet: metadata's textureFileName beside the sheet, else the sheet's
    own name with ".png"."""
    meta = doc.get("metadata")
    named = meta.get("textureFileName") if isinstance(meta, dict) else None
    if isinstance(named, str) and named:
        return named if named.startswith("/") else folder_of(name) + named
    stem = name[:name.rfind(".")] if "." in name.rsplit("/", 1)[-1] else name
    return stem + ".png"


def check_sheet(assets, name):
    doc, error = assets.plist(name)
    if error:
        return ["%s: %s" % (name, error)]
    texture = sheet_texture(doc, name)
    if not assets.exists(texture):
        return ["%s: sheet texture %s missing" % (name, texture)]
    return []


def check_particle(assets, name, doc):
    """The picture is looked up as an asset name first, then beside the particle file."""
    texture = doc.get("texture")
    if not isinstance(texture, str) or not texture:
        return []  # drawn as round dots
    if assets.exists(texture) or assets.exists(folder_of(name) + texture):
        return []
    return ["%s: particle texture %s missing" % (name, texture)]


def check_font(assets, name):
    """Page pictures of a bitmap font, named from the font file's folder."""
    text = assets.text(name) or ""
    faults = []
    for page in re.findall(r'^page\b.*?\bfile="([^"]*)"', text, re.M):
        if not assets.exists(folder_of(name) + page):
            faults.append("%s: page %s missing" % (name, folder_of(name) + page))
    return faults


def check(assets):
    faults = check_list(assets)
    for name in assets.layouts():
        if "/" in name:
            faults += check_layout(assets, name)
    for name in assets.named(".ExportJson"):
        faults += check_armature(assets, name)
    for name in assets.named(".plist"):
        doc, error = assets.plist(name)
        if error:
            faults.append("%s: %s" % (name, error))
        elif isinstance(doc, dict) and isinstance(doc.get("frames"), dict):
            faults += check_sheet(assets, name)
        elif is_particle_file(doc):
            faults += check_particle(assets, name, doc)
    for name in assets.named(".fnt"):
        faults += check_font(assets, name)
    return faults
