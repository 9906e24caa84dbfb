// registry/all_methods.cpp - every handler table of the suite, registered once.
#include "registry/all_methods.h"

#include "core/result.h"
#include "mbc/mbc_register.h"
#include "mbc/mbc_editor_methods.h"
#include "methods/client/client_methods.h"
#include "methods/frame/frm_header.h"
#include "methods/frame/frm_refresh.h"
#include "methods/gen_methods.h"
#include "methods/frame/gen_services_dlg.h"
#include "methods/frame/gen_services_fld.h"
#include "methods/frame/help_cmd.h"
#include "methods/client/proj_guards.h"
#include "methods/query/query_base_full.h"
#include "methods/query/query_cond.h"
#include "methods/query/rev_pick.h"
#include "methods/select/sellist_prep_ref.h"
#include "product/asbuilt_methods.h"
#include "product/asbuilt_panel.h"
#include "product/asbuilt_replace.h"
#include "product/baseline.h"
#include "product/browser_meth.h"
#include "product/copybom_methods.h"
#include "product/effe_methods.h"
#include "product/listmeth.h"
#include "product/listpick.h"
#include "product/locations.h"
#include "product/obsolete.h"
#include "product/options_methods.h"
#include "product/ownerrows.h"
#include "product/refdes.h"
#include "product/refdes_frames.h"
#include "product/treecheck_methods.h"
#include "product/treefuncs.h"
#include "product/treetype.h"
#include "tools/erp_methods.h"
#include "tools/tool_methods.h"
#include "tools/tool_run_methods.h"
#include "vault/comethods.h"
#include "vault/dsetmeth.h"
#include "vault/storage.h"
#include "vault/storage_children.h"
#include "workflow/eo_methods/eo_area_meth.h"
#include "workflow/eo_methods/eo_file_meth.h"
#include "workflow/eo_methods/eo_history_list.h"
#include "workflow/eo_methods/eo_package_meth.h"
#include "workflow/map/map_methods.h"
#include "workflow/eo_methods/eo_access_meth.h"
#include "workflow/eo_methods/eo_effdate_change.h"
#include "workflow/eo_methods/eo_erp_step_meth.h"
#include "workflow/eo_methods/eo_group_meth.h"
#include "workflow/eo_methods/eo_instance_meth.h"
#include "workflow/eo_methods/eo_pkgrow_meth.h"
#include "workflow/eo_methods/eo_progress_meth.h"
#include "workflow/eo_methods/eo_response_meth.h"
#include "workflow/eo_methods/eo_run_meth.h"
#include "workflow/eo_methods/eo_step_meth.h"
#include "workflow/eo_methods/eo_todo_meth.h"
#include "workflow/router/wf_context.h"

Rc METH_RegisterAllMethods()
{
    using Registration = Rc (*)();
    static const Registration registrations[] = {
        // clang-format off
        GEN_RegisterMethods,
        GMTH_RegisterClientMethods,
        EFFE_RegisterMethods,
        TREE_RegisterMethods,
        BUILT_RegisterMethods,
        RD_RegisterMethods,
        LIFE_RegisterMethods,
        CBOM_RegisterMethods,
        ERP_RegisterMethods,
        STOR_RegisterMethods,
        DSET_RegisterMethods,
        DCOM_RegisterTreeFunctions,
        CO_RegisterMethods,
        MBC_RegisterMethods,
        TOP_RegisterEditorMethods,
        BROW_RegisterMethods,
        QCND_RegisterMethods,
        RPCK_RegisterMethods,
        SEL_RegisterRefPrepFunctions,
        QBFL_RegisterMethods,
        EOHI_RegisterMethods,
        EOAR_RegisterMethods,
        EOPK_RegisterMethods,
        EOFL_RegisterMethods,
        WFCX_RegisterMethods,
        GSVD_RegisterMethods,
        GSVF_RegisterMethods,
        FRMH_RegisterMethods,
        PGRD_RegisterMethods,
        FRFS_RegisterMethods,
        HELP_RegisterMethods,
        BASE_RegisterMethods,
        OPTN_RegisterMethods,
        OBSL_RegisterMethods,
        BUILT_RegisterReplaceMethods,
        RD_RegisterFrameMethods,
        LIST_RegisterPickMethods,
        LOCR_RegisterMethods,
        BUILT_RegisterPanelMethods,
        LIST_RegisterOwnerRowsMethods,
        IntgChk_RegisterMethods,
        STOR_RegisterChildMethods,
        TOOL_RegisterMethods,
        TOOL_RegisterRunMethods,
        WRKF_RegisterMapMethods,
        EORN_RegisterMethods,
        EOPG_RegisterMethods,
        EOAC_RegisterMethods,
        EOIN_RegisterMethods,
        EOGR_RegisterMethods,
        EORS_RegisterMethods,
        EOPR_RegisterMethods,
        EOST_RegisterMethods,
        EOTD_RegisterMethods,
        EOED_RegisterMethods,
        EOERP_RegisterMethods,
        // clang-format on
    };
    for (Registration registration : registrations) {
        const Rc rc = registration();
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

void register_all_methods()
{
    (void)METH_RegisterAllMethods(); // reported by the failing registration
}
