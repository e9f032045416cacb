// IdentityOf and MayBeSameFile: telling open files apart by what they are, not by
// the names that reached them.
#include "textfiles/TextFiles.h"

FileIdentity IdentityOf(const TextFile &file) {
    FileIdentity identity{};
    if (file.Mode == TextClosed) return identity;
    identity.Known = PlatformIdentify(file.Handle, &identity.Host) == 0;
    return identity;
}

bool MayBeSameFile(const FileIdentity &a, const FileIdentity &b) {
    if (!a.Known || !b.Known) return true;
    return a.Host.Volume == b.Host.Volume && a.Host.Index == b.Host.Index;
}
