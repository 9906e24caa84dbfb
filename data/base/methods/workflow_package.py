"""Engineering orders at work (workflow/): the titles of the attributes that
the order's package, history and area lists show. LOCK_TYPE 0: the order
locks the object; 1: it only takes it along."""

ATTR_TEXTS = {
    "LOCK_TYPE": "Lock type",
    "STEP_ID": "Step",
    "STEP_DETAILS": "Step details",
    "STEP_TYPE": "Step type",
    "GROUP_NAME": "Group",
    "RESPONSE": "Response",
    "RESPONSE_DATE": "Response date",
    "RESPONSE_TIME": "Response time",
    "RESPONSE_OBJ": "Object response",
    "RESUME_STEP_ID": "Resumed at step",
    "OBJ_KEY": "Object key",
    "NETNODE_KEY": "Host",
    "IS_REL_AREA": "Area kind",
}
