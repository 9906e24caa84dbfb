// workflow/eo_methods/eo_file_meth.h - the script methods that move the dataset files of
// the documents selected in a list into an engineering order's (EO) area and
// back, and remove the surplus copies a move leaves behind: WRKFFileToPre,
// WRKFFileFromPre and WRKFDelArrFiles.
//
// WRKFFileToPre ends its transaction itself: it commits the switched dataset
// rows first and only then removes the former files, so a failed commit
// never leaves a row naming a removed file; on a failure it removes the
// copies it made in the EO area for the switched rows and keeps the former
// files. WRKFFileFromPre records the surplus EO-area copies in the client
// data's "DELETED_FILES" for WRKFDelArrFiles, which the event chain runs
// after the method engine has committed.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOFL_RegisterMethods();
