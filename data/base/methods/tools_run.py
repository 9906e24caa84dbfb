"""Running tools (tools/): the tool frame methods, the execution of a tool's
command with its procedures, the common execution from a dialogue,
command maintenance with the tool's procedures, the format filter of
the tool list, host registration and the small tool methods. The demo's VIEW
tool takes its viewer from the setup value TOOL_VIEWER."""

METHODS = [
    ("ToolLoadFrame", 0, "Loads the tool frame under the calling frame"),
    ("ToolGetFroElNum", 0, "Counts the rows of a tool frame list into EL_NUM"),
    ("TOOL_ClearObj", 0, "Clears a tool frame object"),
    ("ToolSelectAll", 1, "Selects every row of a tool frame list"),
    ("TOOL_InitTitle", 0, "Shows the designation of the object the frame was opened for"),
    ("TOOLPrepAreas", 0, "Fills the area fields of the tool frame's datasets"),
    ("TOOLFree", 0, "Closes the tool frames and the frames a tool dialogue opened"),
    ("TOOLMethCond", 0, "Loads a method's condition names as the tool's conditions"),
    ("ToolExecute", 1, "Runs a tool's command on the objects of the tool frame"),
    ("CmnToolExecute", 0, "Runs a tool for one file format from a dialogue"),
    ("TOOL_InsSpec", 0, "Inserts a tool command with the tool's procedures"),
    ("TOOL_UpdSpec", 0, "Saves a tool command with the tool's procedures"),
    ("TOOL_MUpdSpec", 0, "Refuses saving several tool commands at once"),
    ("TOOL_DelSpec", 0, "Deletes the selected tool commands"),
    ("ToolAddCond", 1, "Limits the tool list to the formats of the chosen objects"),
    ("ToolFitListLoad", 1, "Lists the tools of the formats gathered for a tool run"),
    ("ToolRunChosen", 0, "Runs the chosen tool on the rows the dialogue was opened for"),
    ("IntrsctToolFro", 0, "Lists the chosen objects whose format the tool supports"),
    ("TOOL_InsHostOS", 0, "Registers this host's operating system"),
    ("ClearAllEvWhere", 1, "Clears a frame object and closes the frame when asked"),
    ("ChkNoInterMode", 0, "Tells whether the run asks no questions"),
    ("FileNameReplace", 1, "Gives dataset rows a prefix, a suffix and an area"),
    ("ToolMoveFrame", 0, "Moves the tool frame under another frame"),
    ("TOOLInsCmplxPrc", 0, "Registers a chain of tool procedures"),
    ("ChckFroEmpty", 0, "Checks the number of rows of a frame object"),
    ("ChckOSPlatform", 0, "Checks the operating system of this host"),
    ("UpdateSelPFO", 0, "Copies the chosen row back to the list the frame came from"),
    ("SwitchChckBut", 0, "Keeps two check buttons of a row exclusive"),
]

# Titles of the attributes the tool administration lists show.
ATTR_TEXTS = {
    "TOOL_KEY": "Tool",
    "FORMAT": "File format",
    "APPLICATION_KEY": "Application",
    "EXECUTABLE": "Command",
    "NO_WAIT": "Without waiting",
    "PRE_API_PROC": "Procedure before",
    "POST_API_PROC": "Procedure after",
    "LOCK_PROC": "Lock procedure",
    "UNLOCK_PROC": "Unlock procedure",
    "OSGROUP_ID": "OS group",
    "OS_ID": "Operating system",
    "OS_TYPE": "System type",
    "OS_MAJOR": "Major version",
    "OS_MINOR": "Minor version",
    "OS_BUILD": "Build",
    "NNODEGROUP_ID": "Net-node group",
    "TOOL_PROCEDURE": "Procedure",
    "METHOD_ID": "Method",
}

SETUP_VALUES = [
    ("TOOL_VIEWER", "xdg-open"),  # the program the VIEW tool opens a dataset's local copy with
]
