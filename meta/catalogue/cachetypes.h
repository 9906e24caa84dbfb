// cachetypes.h - resource-cache type numbers of the metadata caches.
//
// Every metadata cache keeps its entries in the process's resource cache
// (core/rescache.h) under one fixed type number. The numbers are shared by
// all users of the cache, so they are listed here once; each user registers
// its own type on first use and remembers that in a per-type flag.
#pragma once

enum MetaRsrcType : int {
    META_RSRC_UDTP = 0,         // user-defined type value lists
    META_RSRC_CLASS_ATTR = 1,   // class structures
    META_RSRC_TABLE_DESCR = 2,  // table descriptions of the SQL layer
    META_RSRC_DEFAULTS = 3,     // class defaults
    META_RSRC_METHODS = 4,      // method descriptors
    META_RSRC_GLOSSARY = 5,     // glossary entries
    META_RSRC_FRAME_LISTS = 6,  // index of the cached frame lists
    META_RSRC_CONDITIONS = 7,   // named conditions
    META_RSRC_DICTIONARY = 8,   // dictionary entries
    META_RSRC_FRAME_CONFIG = 9, // frame configurations
    META_RSRC_QUERY_AUTH = 10,  // query authorisation rows
    META_RSRC_ACTION_AUTH = 12, // action authorisation rules
    META_RSRC_METHOD_AUTH = 13, // method authorisation rules
};
