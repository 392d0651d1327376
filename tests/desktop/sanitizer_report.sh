#!/bin/sh
# Stands in for a vantor whose script failed and that also had a sanitizer report.
echo "x.cpp:1:2: runtime error: value 1e+20 is outside the range of representable values of type 'int'"
echo "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior x.cpp:1:2 in"
exit 1
