// reports/structure/link_columns.h - the site columns a link may carry
// beyond the product schema's ITEM_PS_DEF.
//
// In customisation mode 6 a site keeps a balloon number, an assembly and a
// link text on each link (VJ_BALLOON_NO, VJ_ASSEMBLY, VJ_LINK_TEXT). They are
// an extension of the link table: a report reads them only where the table
// has all three, and leaves them empty elsewhere.
#pragma once

// Whether the reports read the three columns: customisation mode 6 and
// ITEM_PS_DEF has them all. The table's description is asked on each call,
// so a caller asks once for its run.
bool rw_links_have_assembly_columns();
