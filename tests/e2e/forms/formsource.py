"""Reading and writing form sources for the test variants of the installer."""
import json


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_if_changed(form, path):
    """Leaves an unchanged file alone, so the build does not remake what depends on it."""
    text = json.dumps(form, ensure_ascii=False, indent=1)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
