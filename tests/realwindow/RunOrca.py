# Starts Orca the way its own launcher (/usr/bin/orca) does, with its arguments, and two changes
# that the tests need: its debug output is written line by line as it happens, in UTF-8, so that a
# test reads what Orca says as soon as it says it; and it does not refuse to start beside another
# Orca of the same user (the launcher looks for one by process name, machine-wide), since the suite
# runs several side by side, each on buses and a display of its own, and a developer's own Orca may
# be running too.
import functools
import runpy
import sys

launcher = runpy.run_path(sys.argv[1], run_name="orca_launcher")
scope = launcher["main"].__globals__
scope["otherOrcas"] = lambda: []
scope["open"] = functools.partial(open, buffering=1, encoding="utf-8")
sys.argv = ["orca"] + sys.argv[2:]
sys.exit(launcher["main"]())
