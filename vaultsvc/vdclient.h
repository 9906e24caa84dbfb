/* vaultsvc/vdclient.h - the vault client library (libVDClient.so).
 *
 * Each call turns one file operation on a vault area into one request of the
 * vault request protocol (vaultsvc/vault_proto.h), sends it over a connection
 * of its own to the vault server named by the caller, runs the file transfer
 * when the operation carries a file, and returns the status byte as an int
 * (VaultStatus: 0 success, 1-32 server statuses, 100-107 transport and check
 * failures). The local exports and the name builders touch no server.
 *
 * Plain C names only: the shared library exports exactly these 20 functions.
 * One request at a time per process: callers must not call the library from
 * two threads at once.
 *
 * Invariants kept by the library:
 *  (1) a password, source or target longer than its wire field (11, 242, 244
 *      characters) is refused (9 resp. 26) and never cut;
 *  (2) a file name handed apart from its folder may not hold '/' or '\\', nor
 *      be "." or ".." (26);
 *  (3) local files of 2 GiB or more are refused for sending (9);
 *  (4) a failed get (operation 12) leaves no local target file;
 *  (5) the connection is closed before a call returns.
 */
#ifndef VPDM_VDCLIENT_H
#define VPDM_VDCLIENT_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VDCLIENT_BUILD)
#define VDCA_EXPORT __attribute__((visibility("default")))
#else
#define VDCA_EXPORT
#endif

/* Transports of VaultServerDescr.protocol. */
#define VDCA_PROTO_TCP 0   /* TCP over IPv4 */
#define VDCA_PROTO_SPX 1   /* not available on this platform: 102/103 */
#define VDCA_PROTO_LOCAL 2 /* Unix-domain stream socket (the local pipe) */

/* Names one vault server. server: TCP - dotted IPv4 address or host name;
 * local socket - the socket's path, or a host name for the default path
 * "/run/vdserver/vdserver.sock". port: decimal, NULL or "" means 4800.
 * password: at most 11 characters. */
typedef struct VaultServerDescr {
    char *server;
    char *port;
    char *password;
    short protocol;
} VaultServerDescr;

/* Room for a generation file name built by VDCAMakeVaultAreaFileName. */
#define VDCA_AREA_FILE_NAME_LEN 257
/* Room of the path buffers VDCAMakeVaultAreaFullFileName works on. */
#define VDCA_FULL_PATH_LEN 260

/* Generic request. */
VDCA_EXPORT int VDCAOperationPerform(signed char op, const char *source, const char *target, const char *server,
                                     const char *port, const char *password, short protocol);

/* Requests over a server descriptor; dir and name are joined by '/'. */
VDCA_EXPORT int VDCAAreCheckFileSystem(const VaultServerDescr *descr, const char *path);
VDCA_EXPORT int VDCAPingServer(const VaultServerDescr *descr);
VDCA_EXPORT int VDCADirectoryCreate(const VaultServerDescr *descr, const char *path);
VDCA_EXPORT int VDCADirectoryDelete(const VaultServerDescr *descr, const char *path, int recursive);
VDCA_EXPORT int VDCAFileSetReadOnly(const VaultServerDescr *descr, const char *dir, const char *name);
VDCA_EXPORT int VDCAFileSetReadWrite(const VaultServerDescr *descr, const char *dir, const char *name);
VDCA_EXPORT int VDCADeleteFromControlled(const VaultServerDescr *descr, const char *dir, const char *name);
VDCA_EXPORT int VDCAGenerationExists(const VaultServerDescr *descr, const char *dir, const char *name, unsigned gen);
VDCA_EXPORT int VDCAGenerationDelete(const VaultServerDescr *descr, const char *dir, const char *name, unsigned gen);
VDCA_EXPORT int VDCAGenerationGet(const VaultServerDescr *descr, const char *area_dir, const char *name, unsigned gen,
                                  const char *local_dir, int overwrite);
VDCA_EXPORT int VDCAGenerationGetGen(const VaultServerDescr *descr, const char *area_dir, const char *name,
                                     unsigned gen, const char *local_dir, const char *local_name, int overwrite);
VDCA_EXPORT int VDCAGetFromControlled(const VaultServerDescr *descr, const char *area_dir, const char *name,
                                      const char *local_dir, int overwrite, int keep);
VDCA_EXPORT int VDCAPutToControlled(const char *local_dir, const char *name, const VaultServerDescr *descr,
                                    const char *area_dir, int replace, int keep);
VDCA_EXPORT int VDCACheckinFromUncontrolled(const char *local_dir, const char *name, const VaultServerDescr *descr,
                                            const char *area_dir, unsigned gen, int keep);
VDCA_EXPORT int VDCACheckinFromControlled(const VaultServerDescr *source_descr, const char *source_dir,
                                          const char *name, const VaultServerDescr *target_descr,
                                          const char *target_dir, unsigned gen, int mode);

/* Local copies, no server involved. */
VDCA_EXPORT int VDCAPutToUncontrolled(const char *source_dir, const char *name, const char *target_dir, int overwrite,
                                      int keep);
VDCA_EXPORT int VDCAGetFromUncontrolled(const char *source_dir, const char *name, const char *target_dir, int overwrite,
                                        int keep);

/* Generation file names ("NAME.gen"). Both return 0, or 9 when the result
 * would not fit: a name longer than 256 characters with its suffix, a path
 * longer than 259 (out is then empty and path is left as it was, so no
 * caller acts on a cut name by mistake). out must hold
 * VDCA_AREA_FILE_NAME_LEN bytes; path must hold VDCA_FULL_PATH_LEN bytes. */
VDCA_EXPORT int VDCAMakeVaultAreaFileName(const char *name, unsigned gen, char *out);
VDCA_EXPORT int VDCAMakeVaultAreaFullFileName(char *path, unsigned gen);

#ifdef __cplusplus
}
#endif

#endif
