"""Comment files of an engineering order: EO_EXT_CMNT links the order
(member 1, by EO_ID) to the dataset that holds a comment (member 2, by
DSET_KEY and REVISION), per route and step. As a link class its rows are
found from the order the frame shows, and its comment datasets move into
the order's area and back with the order."""

REFERENCES = [
    ("EO_EXT_CMNT", [(1, [("EO_ID", "EO", "EO_ID")]),
                     (2, [("DSET_KEY", "DATASET", "DSET_KEY"), ("REVISION", "DATASET", "REVISION")])]),
]
LINK_TYPES = [("EO_EXT_CMNT", 1)]

ATTR_TEXTS = {
    "COMMENT_DATE": "Comment date",
    "COMMENT_TIME": "Comment time",
}
