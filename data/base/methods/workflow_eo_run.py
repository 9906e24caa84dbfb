"""Engineering orders at work on their routes: the script methods of the
order lists, the route map and the step frames (initiate, suspend and
resume, clean back, current step and progress, answers and history, groups,
map instances, exception orders, package rows, step settings). The setup
values of group work (GRP_MODE, MAIL_MODE) come with the library's workflow
calls (workflow_api.py)."""

METHODS = [
    # Order lists and the route map.
    ("InitiateEO", 0, "Initiates an order on its route"),
    ("GraphSuspend", 0, "Suspends or resumes an order"),
    ("CleanWF", 0, "Cleans a rejected order back to the chosen step"),
    ("CheckException", 0, "Fails for an exception order"),
    ("SlctFromSteps", 0, "Chooses the step a rejected order resumes at"),
    ("CurrentStep", 0, "Takes the selected current step of an order's map"),
    ("GetRejFcRec", 0, "Fills the rejection panel from the step's settings"),
    ("GRAPHMapStatus", 0, "Computes, stores and shows a map's status"),
    # Current step and progress.
    ("StartCurStpEdit", 1, "Lets the current steps of an order's map be edited"),
    ("StopCurStpEdit", 1, "Ends the editing of current steps"),
    ("RedoStep", 0, "Runs the selected step of an order again"),
    ("RedrawGraph", 0, "Draws an order's map with its current steps"),
    ("CompleteEO", 0, "Completes an order and its exception order"),
    ("RedoPrevJoinStp", 0, "Runs the threads into the selected join again"),
    ("BlankResponse", 0, "Checks that every attached object has an answer"),
    ("FinalReject", 0, "Rejects an order finally"),
    ("RejectThreads", 0, "Rejects an order whose step holds a rejected object"),
    ("ProceedWF", 0, "Hands the answered step back to the workflow service"),
    ("RemoveLine", 1, "Takes the handled row out of the list"),
    ("WRKFChkEOStatus", 0, "Checks that the order may still be worked on"),
    ("WRKFChkPstate", 0, "Checks that the order stands at the step"),
    ("UpdRejUsers", 0, "Records who rejected the order to whom"),
    # Access checks and frame fills.
    ("RefreshFrame", 0, "Shows a frame object again"),
    ("CheckValue", 0, "Compares two values"),
    ("CheckEoUpdAccess", 0, "Checks that the user may change the order"),
    ("CheckEoDelAccess", 0, "Checks that the user may delete the order"),
    ("ErrorState", 0, "Ends an event chain as failed"),
    ("CheckEoMassUpd", 0, "Takes the orders a mass update may not change out of it"),
    ("RestoreParent", 0, "Selects the orders left out of a mass update again"),
    ("FillFromParam", 0, "Fills a panel with the object its options name"),
    ("FillFromReject", 0, "Fills a panel from the rejection of an order"),
    ("UpdateField", 1, "Writes one field of the selected rows' objects"),
    ("ParentOpt", 0, "Passes the opening options on"),
    # Map instances and exception orders.
    ("CopyMap", 0, "Copies a map's rows under new keys"),
    ("MakeInstance", 0, "Makes the order's own copy of its route"),
    ("MassUpdateEo", 0, "Changes the selected orders, their routes with them"),
    ("EoCopyOpt", 0, "Asks whether links and attachments go with a copied order"),
    ("CheckParam", 0, "Checks that a parameter is given somewhere above"),
    ("WkFl_SpawnDmn", 1, "Starts the workflow service"),
    ("NameExceptionEO", 0, "Names the exception order of a rejection"),
    ("InsertExcptionEO", 0, "Makes the exception order of a rejection"),
    # Groups and users of user steps.
    ("SetLeader", 0, "Takes the group's leader as the step's user"),
    ("SetGrpMode", 0, "Addresses the step to its group"),
    ("SetStpUser", 0, "Takes a group step for a member"),
    ("NotifyDaemon", 1, "Wakes the workflow service up"),
    ("CheckGroup", 0, "Checks that the step is addressed to a group"),
    ("CheckPendExist", 0, "Checks that rows of a class exist for a key"),
    ("CheckGroupStep", 0, "Checks that a group may work in the project"),
    ("ChangeUser", 0, "Hands an absent user's steps to another user"),
    ("ChangeEffDate", 0, "Moves an order's effective date and its objects' revisions"),
    # Responses, history and fields.
    ("CheckResponse", 0, "Checks that an object carries the response"),
    ("WRKFAddObjRspns", 1, "Adds a response row for each listed object"),
    ("WRKFUpdObjRspns", 1, "Updates each listed object's latest response"),
    ("WRKFUpdFieldsDB", 0, "Writes fields of one object"),
    ("WRKFSetStepText", 1, "Shows the begin and end steps by their names"),
    ("WRKFDateToIntrn", 1, "Copies a date's value into another field"),
    ("WRKFAddHistory", 0, "Writes the order's history"),
    ("ChkDBArrObjExst", 1, "Checks that the listed rows exist"),
    # Package rows.
    ("Insert_eo_doc", 1, "Inserts one package row from the options"),
    ("ToolGetEoObjs", 1, "Lists the objects linked to an order"),
    ("FillDbClAcrdLB", 1, "Inserts a package row for each marked list row"),
    ("ChckDBObjExist", 1, "Checks that package rows exist"),
    ("DbDeleteGrp", 1, "Deletes a group of package rows"),
    # The "My steps" lists.
    ("EOMyStepsLoad", 1, "Lists the steps where orders wait for the user"),
    ("EOStepObjLoad", 1, "Lists the objects attached to the step"),
    # Step settings.
    ("GRAPHTypeSetng", 0, "Chooses the settings frame of the selected step's type"),
    ("GRAPHGetMode", 0, "Takes the opener's access mode"),
    ("GRAPHInitStep", 0, "Fills the settings panel with the step's row"),
    ("GRAPHSetStep", 0, "Saves the step's type and settings"),
    ("GRAPHCheckType", 0, "Checks the step's type"),
    ("GRAPHCheckName", 0, "Checks the name of a tool parameter"),
    ("GRAPHB4Proc", 0, "Checks a step before it is worked on"),
    ("GRAPHMassType", 0, "Checks the selected steps before a common type"),
    ("GRAPHMassProc", 0, "Checks the selected steps before a common processing"),
    ("GraphChkOneSlct", 0, "Checks that exactly one step is selected"),
]

# The key mask of exception orders: their ids are drawn apart from the
# orders' own (EO_ID), so the two never meet.
MASKS = [
    ("EO_EXCEPT", "EO", "EXCEPTION_EO", 0, 0, "EOX-?????", "0..9", " "),
]

# Titles of the step attributes the "My steps" frames show.
ATTR_TEXTS = {
    "TRANS_STEP_ID": "Transport step",
    "JUST_ARRIVED_FLAG": "Newly arrived",
    "GRP_ACTIVITY_FLAG": "Group mode",
    "EDIT_PERMISSION": "Edit permission",
    "ACTIVITY_DESCR": "What to do",
    "REJECTION_TYPE": "Rejection type",
    "APPROVAL_STATUS": "Approval status",
    "REJECTION_STATUS": "Rejection status",
    "TOOL_KEY": "Tool",
    "PRM_IDX": "Parameter number",
}

# Script names longer than METHOD_ID.
METHOD_IDS = [
    ("CheckEoUpdAccess", "ChkEoUpdAccess"),
    ("CheckEoDelAccess", "ChkEoDelAccess"),
    ("InsertExcptionEO", "InsExcptionEO"),
]

# Group sign 1: run once whatever the target holds (the lists these methods
# fill or read may be empty; the others act on a panel or on the current row).

