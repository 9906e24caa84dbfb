"""Engineering orders through the API library (api/workflow/api_wf_*.cpp): the site
defaults of the to-do list's conditions and the setup values of group steps.

The to-do list joins EO, EO_ROUTE_STEP, EO_RT_CUR_STP and EO_RT_USR_STP with
the conditions COND_LIST1 and COND_LIST2 of the glossary group "TO_DO_LIST",
written one after the other with a blank between (so the second begins with
its own AND).
These defaults list the user steps waiting for the current user: the order
runs (STATUS 1), a packet is held at the step (PSTATE 1), and the step is the
user's own (GRP_ACTIVITY_FLAG 0, or -1 once taken) or belongs to a group of
his (he is a member or its leader) that has not taken it yet (flag 1). In
these texts $USER and $PROJECT stand for the current user and project; the
library binds them as values. The longer parts are glossary entries of their
own (a path holds at most 255 characters; entries are expanded again and
again)."""

_GROUP = "TO_DO_LIST"

# (parameter, group, path)
GLOSSARY = [
    ("COND_LIST1", _GROUP, "&TODO_JOIN_EO AND &TODO_JOIN_STEP AND &TODO_JOIN_PKT AND EO.STATUS = 1 AND "
                           "EO_RT_CUR_STP.PSTATE = 1"),
    ("COND_LIST2", _GROUP, "AND ((EO_RT_USR_STP.GRP_ACTIVITY_FLAG <> 1 AND EO_RT_USR_STP.USER_NAME = $USER) OR "
                           "(EO_RT_USR_STP.GRP_ACTIVITY_FLAG = 1 AND EO_RT_USR_STP.GROUP_NAME IN (&TODO_MY_GROUPS)))"),
    ("TODO_JOIN_EO", _GROUP, "EO_ROUTE_STEP.EO_ID = EO.EO_ID AND EO_RT_USR_STP.EO_ID = EO.EO_ID AND "
                             "EO_RT_CUR_STP.EO_ID = EO.EO_ID"),
    ("TODO_JOIN_STEP", _GROUP, "EO_ROUTE_STEP.ROUTE_ID = EO_RT_USR_STP.ROUTE_ID AND "
                               "EO_ROUTE_STEP.STEP_ID = EO_RT_USR_STP.STEP_ID"),
    ("TODO_JOIN_PKT", _GROUP, "EO_RT_CUR_STP.ROUTE_ID = EO_RT_USR_STP.ROUTE_ID AND "
                              "EO_RT_CUR_STP.STEP_ID = EO_RT_USR_STP.STEP_ID"),
    ("TODO_MY_GROUPS", _GROUP, "SELECT USER_GROUP.GROUP_NAME FROM USER_GROUP WHERE USER_GROUP.USER_NAME = $USER "
                               "UNION SELECT GROUPS.GROUP_NAME FROM GROUPS WHERE GROUPS.LEADER = $USER"),
]

# Group mode off (0: no group steps delegated; 1: no pick-up), and a step
# handed to another user does not arrive anew (MAIL_MODE 1 makes it). A
# packet that fails in that many router cycles in a row is set aside.
SETUP_VALUES = [
    ("GRP_MODE", "0"),
    ("MAIL_MODE", "0"),
    ("WKFL_RETRY_LIMIT", "10"),
]

METHODS = []
DICTIONARY = []
