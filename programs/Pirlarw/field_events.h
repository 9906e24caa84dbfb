// programs/Pirlarw/field_events.h - the setup fields' event handlers on the
// main window's controls: got and lost focus and key up of the setup text
// boxes, the change of the setup lists and check boxes, and the compare
// rows' "First" and "Second" buttons. Each runs the rule of
// reports/setup/field_rules.h inside mdlFormUtil::Guarded.
#pragma once

class MainWindow;

// Connects every setup control of the window that exists when called.
void rw_connect_setup_fields(MainWindow &window);
