#!/usr/bin/env python3
"""The include check on a small tree of its own: each case is one file with one include, checked
against the project's table; plus tables that may not be accepted."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "allowed.txt")

# (file, include line, crosses the rule)
CASES = [
    ("imaging/A.cpp", '#include "framework/Prompt.h"', True),  # imaging uses nothing of ours
    ("imaging/B.cpp", '#include "imaging/qt/DibImage.h"', True),  # the core below its adapter
    ("config/A.cpp", '#include "capture/CaptureAndSave.h"', True),  # a lower folder, a higher one
    ("config/B.cpp", '#include "../capture/CaptureAndSave.h"', True),  # the same, relative
    ("config/C.cpp", '#include "app/TessivoApp.h"', True),
    ("transfer/A.cpp", '#include "capture/CaptureAndSave.h"', True),  # no arrow between them
    ("transfer/B.cpp", '#include "annotation/Annotation.h"', True),
    ("capture/A.cpp", '#include "capture/ui/VideoFrame.h"', True),  # a core, its own widgets
    ("shell/A.cpp", '#include "framework/ui/PromptService.h"', True),  # a core, any widgets
    ("app/A.cpp", '#include "app/ui/MainFrame.h"', True),
    ("app/B.cpp", '  #  include <app/cli/Subcommand.h>', True),
    ("app/ui/A.cpp", '#include "app/cli/Subcommand.h"', True),  # ui and cli stand apart
    ("app/cli/A.cpp", '#include "shell/ui/PhotoView.h"', True),
    ("stray/A.cpp", '#include <cstdio>', True),  # a folder the table does not know
    ("app/C.cpp", '#include "imaging/DibBMP.h"', False),
    ("app/D.cpp", '#include "ftp/FtpSession.h"', False),
    ("schedule/A.cpp", '#include "imaging/DibBMP.h"', True),
    ("shell/B.cpp", '#include "config/Transfer.h"', True),
    ("app/ui/B.cpp", '#include "shell/ui/PhotoView.h"', False),
    ("app/ui/C.cpp", '#include "app/TessivoApp.h"', False),
    ("app/cli/B.cpp", '#include "app/TessivoApp.h"', False),
    ("annotation/A.cpp", '#include "imaging/qt/DibImage.h"', False),
    ("imaging/qt/A.cpp", '#include "imaging/DibBMP.h"', False),
    ("capture/B.cpp", '#include <gst/gst.h>', False),
    ("capture/ui/A.cpp", '#include "ui_VideoFormatDialog.h"', False),
    ("framework/ui/A.cpp", '#include "framework/Prompt.h"', False),
    ("dialup/pppd/A.cpp", '#include "dialup/Dialer.h"', False),
    ("tests/capture/A.cpp", '#include "app/ui/MainFrame.h"', False),
    ("bench/A.cpp", '#include "tests/support/PromptRecorder.h"', False),
]

BAD_TABLES = [
    "a: b\nb: a\n",  # a cycle
    "a: a\n",
    "a: b\n",  # an arrow to a folder without a line
    "a: \na: \n",
    "a b\n",
]


def main():
    failures = []
    table = check_includes.read_table(TABLE)
    with tempfile.TemporaryDirectory() as root:
        for path, line, _ in CASES:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write("// a case\n" + line + "\n")
        # The relative include must find its header.
        os.makedirs(os.path.join(root, "capture"), exist_ok=True)
        open(os.path.join(root, "capture", "CaptureAndSave.h"), "w").close()
        paths = check_includes.tracked_sources(root)
        problems, _ = check_includes.check(root, table, paths)
        flagged = {p.split(":")[0] for p in problems}
        for path, line, crosses in CASES:
            if (path in flagged) != crosses:
                failures.append(f"{path} with {line!r}: expected "
                                f"{'a crossing' if crosses else 'no crossing'}")
        for problem in problems:
            if not problem.startswith("stray/") and ":2:" not in problem:
                failures.append(f"problem without its line number: {problem}")
    # Two arrows that compose allow no third one.
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "a"))
        with open(os.path.join(root, "a", "A.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "b/B.h"\n#include "c/C.h"\n')
        problems, _ = check_includes.check(root, {"a": {"b"}, "b": {"c"}, "c": set()},
                                           ["a/A.cpp"])
        if problems != ['a/A.cpp:2: #include "c/C.h": no arrow from a to c']:
            failures.append(f"an arrow that only composes: {problems}")
    for text in BAD_TABLES:
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(text)
        try:
            check_includes.read_table(f.name)
            failures.append(f"table {text!r} was accepted")
        except ValueError:
            pass
        finally:
            os.unlink(f.name)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"{len(CASES)} cases and {len(BAD_TABLES)} bad tables as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
