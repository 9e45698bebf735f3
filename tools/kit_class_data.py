"""Encodes the skinned-control kit's class data for a form record.

Layout (little-endian), read back by base/ClassData.cpp:
  u32 0x0000FF3F, u32 0, u32 tab page (0 = none)
  then fields, each: u16 tag, u32 length, `length` bytes
    1 text    GBK bytes + NUL (caption, content, label text, window title)
    2 font    face GBK + NUL, i32 height in pixels, i32 weight, u32 flags (1 italic, 2 underline)
    3 colour  u8 slot, u32 0x00BBGGRR
    4 image   u8 slot, the image file's bytes (PNG, or an ICO file for the window icon)
    5 number  u8 slot, i32 value
Unknown tags are skipped by the reader, so the kit can grow without breaking old data.
"""

import struct

TAG_TEXT, TAG_FONT, TAG_COLOUR, TAG_IMAGE, TAG_NUMBER = 1, 2, 3, 4, 5


def _field(tag, payload):
    return struct.pack("<HI", tag, len(payload)) + payload


def _gbk(text):
    return text.encode("gbk") + b"\0"


def _colour(value):
    value = value.lstrip("#")
    r, g, b = int(value[0:2], 16), int(value[2:4], 16), int(value[4:6], 16)
    return r | (g << 8) | (b << 16)


def encode(fields, read_file, tab_page=0):
    """fields: a list of one-key dicts in stored order, e.g.
    {"text": "安装"}, {"font": {"face": "宋体", "height": 12, "weight": 400}},
    {"colour": [slot, "#RRGGBB"]}, {"image": [slot, "path"]}, {"number": [slot, value]}.
    read_file(path) returns the bytes of a file named in the source."""
    out = bytearray(struct.pack("<III", 0x0000FF3F, 0, tab_page))
    for f in fields:
        (kind, value), = f.items()
        if kind == "text":
            out += _field(TAG_TEXT, _gbk(value))
        elif kind == "font":
            flags = (1 if value.get("italic") else 0) | (2 if value.get("underline") else 0)
            out += _field(TAG_FONT, _gbk(value["face"]) + struct.pack(
                "<iiI", value.get("height", 12), value.get("weight", 400), flags))
        elif kind == "colour":
            out += _field(TAG_COLOUR, struct.pack("<BI", value[0], _colour(value[1])))
        elif kind == "image":
            out += _field(TAG_IMAGE, struct.pack("<B", value[0]) + read_file(value[1]))
        elif kind == "number":
            out += _field(TAG_NUMBER, struct.pack("<Bi", value[0], value[1]))
        else:
            raise ValueError("unknown class-data field: " + kind)
    return bytes(out)
