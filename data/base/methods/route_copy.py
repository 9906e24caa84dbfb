"""The copy of a route map (PRL_copy_flowchart, api/api_eo.cpp): the tables
of a map whose rows are copied to the new ROUTE_ID come from the glossary
group "FC_DETAILS", the texts of TABS1, TABS2 and TABS3 joined by blanks; the
list begins after the first "=". These defaults name every table of a map:
lines, steps, the system, transport, tool and user steps with the tools'
parameters, the steps' documents and items, labels and keywords."""

_GROUP = "FC_DETAILS"

# (parameter, group, path)
GLOSSARY = [
    ("TABS1", _GROUP, "TABLES=ROUTE_LINE ROUTE_STEP RT_SYS_STP RT_TRNS_STP"),
    ("TABS2", _GROUP, "RT_TOOL_STP RT_TOOL_PRM RT_USR_STP ROUTE_STEP_DOC"),
    ("TABS3", _GROUP, "ROUTE_STP_ITEM ROUTE_LABEL ROUTE_KEYWORD"),
]
