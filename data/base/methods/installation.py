"""The installation's own setup values: the version and build of the programs
that made the database, which every program compares with its own at start
(W-0041-COMM-VERSION, W-0042-COMM-BUILD). They are read from the programs'
product texts (core/prodinfo.cpp), so the two cannot drift apart."""

import os
import re

_PRODINFO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "core", "prodinfo.cpp")


def _product_text(function):
    with open(_PRODINFO, encoding="utf-8") as f:
        text = f.read()
    return re.search(function + r'\(\)\s*\{\s*return "([^"]*)";', text).group(1)


SETUP_VALUES = [
    ("VERSION", _product_text("get_product_version")),
    ("BUILD", _product_text("get_product_build_no")),
]
