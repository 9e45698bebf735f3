"""Benchmark, not a test: a whole installation under Wine, the Vorrel installer against an NSIS
installer of the same files. Run through scripts/bench-install.sh.

Vorrel installer, split into: launch -> window shown, click on "安装" -> extraction end (every
payload file on disk at its full size, seen from the host side; the 100% event follows it
at once), extraction end -> process exit (the one-second wait, shortcut, start of Vorrel.exe).
NSIS installer (/S, no window): launch -> extraction end, extraction end -> exit.
Each run uses a fresh prefix copy, so all runs start alike.
"""

import argparse
import os
import statistics
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

POLL = 0.005


def expected_files(archive):
    with zipfile.ZipFile(archive) as z:
        return [(i.filename.rstrip("/"), i.file_size) for i in z.infolist() if not i.is_dir()]


def complete(root, files):
    for name, size in files:
        try:
            if os.path.getsize(os.path.join(root, name)) != size:
                return False
        except OSError:
            return False
    return True


def watch(session, root, files, marks=None, timeout=120):
    """Times (host clock) at which the files were all complete and at which the process ended;
    marks: {name: path} gets the time at which each path first existed."""
    done = None
    marks = marks or {}
    seen = {}
    deadline = time.time() + timeout
    while time.time() < deadline:
        if done is None and complete(root, files):
            done = time.time()
        for name, path in marks.items():
            if name not in seen and os.path.exists(path):
                seen[name] = time.time()
        marks_seen = seen
        if session.proc.poll() is not None:
            ended = time.time()
            if done is None and complete(root, files):
                done = ended
            marks.clear()
            marks.update(marks_seen)
            return done, ended
        time.sleep(POLL)
    raise harness.TestFailure("the installer did not end within %d s" % timeout)


def run_vorrel(args, files, n):
    with harness.Session("bench-vorrel-%d" % n, args.exe, args.probe, args.wine_home,
                         os.path.join(args.artifacts, "vorrel-%d" % n)) as s:
        root = os.path.join(s.d_root, "Program Files", "Pellora")
        launched = time.time()
        s.start()
        win = s.wait_window(timeout=60)
        shown = time.time()
        button = win.find(text="安装")
        harness.check(button, "no install button in %r" % win)
        x, y = button[0].centre()
        s.xdotool("mousemove", "--sync", x, y)
        clicked = time.time()
        s.xdotool("click", 1)
        marks = {"shortcut": os.path.join(s.desktop, "Vorrel.lnk"),
                 "started": os.path.join(s.temp, "vorrel-started.txt")}
        extracted, ended = watch(s, root, files, marks)
        harness.check(extracted is not None, "the payload was not fully extracted")
        harness.check(s.proc.returncode == 0, "exit code %s" % s.proc.returncode)
        harness.check(len(marks) == 2, "no shortcut or no started product: %r" % marks)
        return {"shown": shown - launched, "click_to_extracted": extracted - clicked,
                "extracted_to_exit": ended - extracted,
                "extracted_to_shortcut": marks["shortcut"] - extracted,
                "shortcut_to_started": marks["started"] - marks["shortcut"],
                "started_to_exit": ended - marks["started"], "total": ended - launched,
                "launch_to_exit_minus_user": (shown - launched) + (ended - clicked)}


def run_nsis(args, files, n):
    with harness.Session("bench-nsis-%d" % n, args.nsis, args.probe, args.wine_home,
                         os.path.join(args.artifacts, "nsis-%d" % n)) as s:
        root = os.path.join(s.d_root, "Program Files", "Pellora")
        launched = time.time()
        s.start(["/S"])
        extracted, ended = watch(s, root, files)
        harness.check(extracted is not None, "the payload was not fully extracted")
        return {"launch_to_extracted": extracted - launched, "extracted_to_exit": ended - extracted,
                "total": ended - launched}


def median(runs, key):
    return statistics.median(r[key] for r in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="VorrelSetup.exe")
    parser.add_argument("--nsis", required=True, help="the NSIS installer of the same payload")
    parser.add_argument("--probe", required=True, help="e2e_probe.exe")
    parser.add_argument("--payload", required=True, help="payload.zip")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--wine-home", default=os.environ.get("VORREL_WINE_HOME") or
                        os.path.join(os.path.expanduser("~"), ".cache", "vorrel"))
    parser.add_argument("--artifacts", default="/tmp/vorrel-bench")
    args = parser.parse_args()
    files = expected_files(args.payload)

    ours, nsis = [], []
    for n in range(args.runs):
        ours.append(run_vorrel(args, files, n))
        nsis.append(run_nsis(args, files, n))
        print("run %d: vorrel %s" % (n + 1, " ".join("%s=%.2fs" % kv for kv in ours[-1].items())))
        print("run %d: nsis   %s" % (n + 1, " ".join("%s=%.2fs" % kv for kv in nsis[-1].items())))
        sys.stdout.flush()

    print()
    print("payload: %s (%d files, %d bytes)" % (args.payload, len(files), os.path.getsize(args.payload)))
    print("median of %d runs, host wall clock, each run in a fresh prefix copy:" % args.runs)
    print("  Vorrel installer  launch -> window shown      %6.2f s" % median(ours, "shown"))
    print("                    click -> extraction end     %6.2f s" % median(ours, "click_to_extracted"))
    print("                    extraction end -> exit      %6.2f s  (holds the 1 s settle wait)"
          % median(ours, "extracted_to_exit"))
    print("                      of which: to shortcut saved %5.2f s, to product started %5.2f s, to exit %5.2f s"
          % (median(ours, "extracted_to_shortcut"), median(ours, "shortcut_to_started"),
             median(ours, "started_to_exit")))
    print("                    launch -> exit, no user time %5.2f s" % median(ours, "launch_to_exit_minus_user"))
    print("                    launch -> exit, wall         %5.2f s" % median(ours, "total"))
    print("  NSIS /S           launch -> extraction end    %6.2f s" % median(nsis, "launch_to_extracted"))
    print("                    extraction end -> exit      %6.2f s" % median(nsis, "extracted_to_exit"))
    print("                    launch -> exit              %6.2f s" % median(nsis, "total"))
    ours_work = median(ours, "launch_to_exit_minus_user")
    print("  ratio Vorrel / NSIS (launch -> exit, no user time): %.2f" % (ours_work / median(nsis, "total")))
    print("  ratio without the 1 s wait:                         %.2f"
          % ((ours_work - 1.0) / median(nsis, "total")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
