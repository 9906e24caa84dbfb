// core/settings.h - the process settings record.
//
// One ProcSettings record per process holds the process-wide switches of all
// subsystems. settings_init() gives it its defaults at program start-up (before
// anything else of the shared code runs); everybody else reads and writes it
// through settings_get(). The record lives for the whole run and is never freed.
//
// Widths: "short" fields are 16-bit, "long" fields 32-bit (int here).
// Subsystems may add fields of their own at the end of the record.
#pragma once

#include <cstdint>

struct Array;

// Size of the ring of message buffering levels (see core/mess.h).
constexpr int MESS_BUFFER_LEVELS = 60;

// One buffering level: mode bits (shown/buffered per class), and the stretch of
// the buffer file that the level owns.
struct MessBufferLevel {
    int mode = 0;
    long start = 0;
    long length = 0;
};

// One pair of the right-to-left keyboard map.
struct KeyboardMapEntry {
    char key = 0;
    unsigned char code = 0;
};

constexpr int KEYBOARD_MAP_SIZE = 32;
constexpr int SETTINGS_TEMPLATE_LEN = 20;
constexpr int SETTINGS_TOOL_TEXTS = 10;

struct ProcSettings {
    short interactive = 1;
    short rtl_frames = 0;
    int trans_msg_length = 0;                               // bytes in the message transfer file; kept by settings_init
    MessBufferLevel buffer_levels[MESS_BUFFER_LEVELS] = {}; // kept by settings_init
    short buffer_bottom = 0;                                // kept by settings_init
    short buffer_top = 0;                                   // kept by settings_init
    short complex_names_exact = 0;
    short complex_names_loose = 0;
    short log_rotating = 0;
    short db_connected = 0;
    short session_open = 0;
    short notifications_on = 1;
    KeyboardMapEntry keyboard_map[KEYBOARD_MAP_SIZE] = {};
    char *connect_text = nullptr; // malloc'ed; freed by settings_init
    short commit_generated_keys = 1;
    short library_mode = 0;
    char date_template[SETTINGS_TEMPLATE_LEN + 1] = {};
    char time_template[SETTINGS_TEMPLATE_LEN + 1] = {};
    char timestamp_template[SETTINGS_TEMPLATE_LEN + 1] = {};
    short console_attended = 1;
    short unique_intrf_file = 0;
    short deferred_actions = 0;
    char *intrf_file_name = nullptr; // malloc'ed
    short ltb_mode = 0;
    void *last_inserted = nullptr; // descriptor of the last inserted object (not owned here)

    // Fields that only other subsystems read; settings_init resets them too.
    void *cut_buffer = nullptr; // Array of the row clipboard methods
    short frame_load_switch = 1;
    short title_subst_sign = 1;
    short gui_vault_switch = 1;
    short list_draw_switch = 1;
    short restart_request = 0;
    short checking_password = 0;
    void *printing_widget = nullptr;
    char *tool_texts[SETTINGS_TOOL_TEXTS] = {}; // each malloc'ed; freed by settings_init
    short step_editing = 0;
    void *workflow_context = nullptr;
    short deferred_unlock = 0; // 1 while a tool run hands its actions to the task runner
    short unattended = 0;      // 1 in the API library: no questions, each answered yes

    // Revision identifiers for programs that work through the programming
    // interface (product/revmech.h reads them and writes the marked ones).
    short api_mode = 0;             // 1 inside the programming-interface library
    short new_rev_pending = 0;      // 1: new_rev_new is given for new_rev_old once (cleared on use)
    char new_rev_old[7] = {};       // the current revision the registration applies to
    char new_rev_new[7] = {};       // the identifier to give instead of a generated one
    short rev_answer_mode = 0;      // 0 none, 1 collect questions, 2 answer from rev_answers
    short rev_placeholder_used = 0; // set whenever the placeholder was given (written)
    Array **rev_answers = nullptr;  // holder of the answer/question Array (the caller's)
    short rev_manual_only = 0;      // identifiers never generated from the mask
};

// The one settings record of the process. Never fails, never NULL.
ProcSettings *settings_get();

// Resets every switch to its default (freeing an old connect_text and the
// tool texts), loads the keyboard map and the right-to-left switch, and sets
// the character classification locale to the user's default. Keeps the
// buffering state and the transfer-file length.
void settings_init();

// Loads the keyboard map from "VPDM_HEB_KEYB", else "keyb_heb.map" in the
// installation folder ("VPDM_DIR"), else the built-in map; sets rtl_frames from
// "VPDM_RTL_FRAMES". Returns 1 when the file was read, 5 when the built-in map
// was used.
int load_keyboard_map();
