/*
 * Serves the Reg calls from four key trees held in memory, each backed by a text file of its own
 * in the configuration folder. Calls that look into a tree turn the handle into a root index and a
 * path, take the single lock, let rootFor reload the tree if its file changed, and walk it with
 * findKey; those that change it finish with save, which writes the whole root. Handles keep a
 * path, not a Key pointer, because a reload frees the nodes. Shell-folder values are computed at
 * the time of the call and laid over the stored ones.
 */
#include "platform/shell/registry.h"

#include "platform/kernel/codepage.h"
#include "platform/shell/shell.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The order is fixed by the predefined handles: resolve uses the handle's offset from 0x80000000
// as the index, and virtualKeyKind relies on 1 being the current user and 2 the local machine.
const char* const kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                  "HKEY_USERS"};
const int kRootCount = 4;
// Must stay in lower case, since virtualKeyKind compares it with a folded path.
const char kShellFoldersKey[] = "software\\microsoft\\windows\\currentversion\\explorer\\shell folders";

// Gives the form in which names are compared and used as map keys; the spelling first given is
// kept apart, in the name fields.
std::string fold(const std::string& s)
{
    std::string out;
    for (unsigned char c : s)
        out += static_cast<char>(VqAnsiFoldCase(c));
    return out;
}

// The data is raw bytes whatever the type, so a string's closing NUL, if it has one, is part of it
// and counts in its size.
struct Value
{
    std::string name;
    DWORD type;
    std::string data;
};

// A key owns its subkeys, so erasing one from the map frees everything below it. The map's order
// is also the order in which subkeys are enumerated and saved.
struct Key
{
    std::string name;
    std::vector<Value> values;
    std::map<std::string, std::unique_ptr<Key>> subkeys; // by folded name
};

// Tells whether a file is still the one that was loaded. The inode helps where a replaced file has
// the same size and time. Two signatures of a missing file are equal, so its absence does not
// cause a reload at each call.
struct Signature
{
    bool valid = false;
    struct timespec mtime
    {
    };
    off_t size = 0;
    ino_t ino = 0;
    bool operator==(const Signature& o) const
    {
        return valid == o.valid && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               size == o.size && ino == o.ino;
    }
};

struct Root
{
    Key top;
    Signature loadedFrom;
    // False makes the next rootFor read the file again. Clearing it is also how a change made only
    // in memory is thrown away.
    bool loaded = false;
    // The file is there but could not be read: what is held is not its contents, and
    // writing it would lose them.
    bool unread = false;
};

// An open key: its root and its path below the root, components joined by "\".
class OpenKey : public VqKernelObject
{
public:
    // These handles are released through RegCloseKey, which first checks that the handle is an
    // open key.
    bool closableByCloseHandle() const override { return false; }
    int fRoot = 0;
    std::string fPath;
    REGSAM fAccess = 0;
};

// The one lock covers all the roots. Key pointers from findKey may be used only while it is held,
// as another call may reload the tree.
struct Registry
{
    std::mutex lock;
    Root roots[kRootCount];
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Empty when there is no configuration folder; signatureOf then finds no file, and save refuses.
std::string rootFile(int root)
{
    std::string conf = VqConfigFolder();
    if (conf.empty())
        return "";
    return conf + "/registry/" + kRootNames[root] + ".reg";
}

Signature signatureOf(const std::string& file)
{
    Signature s;
    struct stat st;
    if (!file.empty() && stat(file.c_str(), &st) == 0) {
        s.valid = true;
        s.mtime = st.st_mtim;
        s.size = st.st_size;
        s.ino = st.st_ino;
    }
    return s;
}

// Keeps the file in printable ASCII and its syntax unambiguous: quotes, brackets, line ends and
// backslashes inside a name are written as codes, so "a[b" becomes "a\x5Bb". The separators of a
// path are coded too.
std::string escape(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\\' || c == '"' || c == '[' || c == ']' || c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a complete \xHH is decoded; a backslash that starts anything else is kept as it
        // stands.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hexDigit(s[i + 2]) >= 0 &&
            hexDigit(s[i + 3]) >= 0) {
            // For "\x5B" the digits 5 and 11 give 5 * 16 + 11 = 91, which is '['.
            out += static_cast<char>(hexDigit(s[i + 2]) * 16 + hexDigit(s[i + 3]));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes make no difference, and an
// empty path gives no components.
std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
        if (c == '\\') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Also brings a path into its plain form: "a\" and "\b" give "a\b". An empty second path tidies
// the first.
std::string joinPath(const std::string& a, const std::string& b)
{
    std::string out;
    for (const std::string& c : components(a))
        out += (out.empty() ? "" : "\\") + c;
    for (const std::string& c : components(b))
        out += (out.empty() ? "" : "\\") + c;
    return out;
}

// Walks down one component at a time, matching by folded name; an empty path gives the root
// itself. With create, missing keys are added on the way, and created is set if at least one was.
// It is never set to false here, so the caller must do that first.
Key* findKey(Key& top, const std::string& path, bool create, bool* created = nullptr)
{
    Key* k = &top;
    for (const std::string& c : components(path)) {
        auto it = k->subkeys.find(fold(c));
        if (it == k->subkeys.end()) {
            if (!create)
                return nullptr;
            auto child = std::make_unique<Key>();
            child->name = c;
            // The pointer is taken before the move, after which child is empty.
            Key* raw = child.get();
            k->subkeys.emplace(fold(c), std::move(child));
            k = raw;
            if (created)
                *created = true;
        } else {
            k = it->second.get();
        }
    }
    return k;
}

// Writes a key and then its subkeys, so a key without values still leaves a header and exists
// after loading. A value named "n" of type 1 with the bytes 41 00 becomes "n"=1:4100.
void serializeKey(const Key& k, const std::string& path, std::string& out)
{
    // The root's own values go under "[]", which reads back into the root.
    if (!path.empty() || !k.values.empty()) {
        out += "[" + escape(path) + "]\n";
        for (const Value& v : k.values) {
            char head[32];
            std::snprintf(head, sizeof head, "=%u:", static_cast<unsigned>(v.type));
            out += "\"" + escape(v.name) + "\"" + head;
            for (unsigned char c : v.data) {
                char hx[3];
                std::snprintf(hx, sizeof hx, "%02X", c);
                out += hx;
            }
            out += "\n";
        }
    }
    for (auto& [folded, child] : k.subkeys)
        serializeKey(*child, path.empty() ? child->name : path + "\\" + child->name, out);
}

// Reads what serializeKey writes and passes over lines it does not recognise. Headers create their
// missing parents, so their order does not matter, and a repeated header adds to the same key.
void parseInto(Key& top, const std::string& text)
{
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[' && line.back() == ']') {
            // A name with a NUL could never be made or opened by name: enumerated, it would
            // come back shorter and open another key (its parent, when it starts with NUL).
            std::string path = unescape(line.substr(1, line.size() - 2));
            current = path.find('\0') == std::string::npos ? findKey(top, path, true) : nullptr;
            continue;
        }
        // After a refused header current is null, so the values below it are dropped too and do
        // not land in the key before it.
        if (!current || line[0] != '"')
            continue;
        // The first quote after the opening one closes the name, because escape codes any quote
        // inside it. The colon is looked for from there, since a name may itself hold a plain
        // colon.
        size_t close = line.find('"', 1);
        size_t colon = close == std::string::npos ? close : line.find(':', close);
        if (colon == std::string::npos || line[close + 1] != '=')
            continue;
        Value v;
        v.name = unescape(line.substr(1, close - 1));
        if (v.name.find('\0') != std::string::npos)
            continue;
        v.type =
            static_cast<DWORD>(std::strtoul(line.substr(close + 2, colon - close - 2).c_str(), nullptr, 10));
        std::string hex = line.substr(colon + 1);
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            v.data += static_cast<char>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
        current->values.push_back(std::move(v));
    }
}

// Brings the root up to date with its file; the caller holds the lock.
Root& rootFor(Registry& r, int index)
{
    Root& root = r.roots[index];
    std::string file = rootFile(index);
    // Taken before the file is read: if the file changes during the read, the signature kept is
    // the older one and the next call loads again.
    Signature now = signatureOf(file);
    if (!root.loaded || !(now == root.loadedFrom)) {
        root.top = Key{};
        std::string text;
        root.unread = false;
        // A missing file is simply an empty root; only a file that exists and fails to read is
        // marked unread.
        if (now.valid && VqReadWholeFile(file, &text))
            parseInto(root.top, text);
        else if (now.valid)
            root.unread = true;
        // Read again at the next call, the failure perhaps passed.
        root.loaded = !root.unread;
        root.loadedFrom = now;
    }
    return root;
}

// Writes the whole root; the caller holds the lock and has called rootFor first.
LONG save(Registry& r, int index)
{
    std::string file = rootFile(index);
    if (file.empty() || !VqMakeFolders(file.substr(0, file.find_last_of('/')), 0700))
        return ERROR_ACCESS_DENIED;
    // The tree is empty only because the read failed, so writing it would replace the real
    // contents.
    if (r.roots[index].unread)
        return ERROR_ACCESS_DENIED;
    std::string text = "; registry of the Vastoria reader\n";
    serializeKey(r.roots[index].top, "", text);
    if (!VqReplaceFileAtomically(file, text, 0600)) {
        r.roots[index].loaded = false; // forget the change: the file holds the truth
        return ERROR_ACCESS_DENIED;
    }
    // Takes note of the file just written, so that the next rootFor does not load our own change
    // again.
    r.roots[index].loadedFrom = signatureOf(file);
    return ERROR_SUCCESS;
}

// Where a handle points: a predefined root or an open key.
bool resolve(HKEY key, int* root, std::string* path, REGSAM* access)
{
    auto value = reinterpret_cast<uintptr_t>(key);
    // The handles 0x80000000 to 0x80000003 stand for the roots 0 to 3 and carry full access;
    // others are looked up as kernel objects.
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount) {
        *root = static_cast<int>(value - 0x80000000u);
        path->clear();
        *access = KEY_ALL_ACCESS;
        return true;
    }
    OpenKey* k = VqKernelObjectAs<OpenKey>(reinterpret_cast<HANDLE>(key));
    if (!k)
        return false;
    *root = k->fRoot;
    *path = k->fPath;
    *access = k->fAccess;
    return true;
}

// Resolves an open key and checks that it was opened with the access the call needs.
LONG checkKey(HKEY key, REGSAM needed, int* root, std::string* path)
{
    REGSAM access;
    if (!resolve(key, root, path, &access))
        return ERROR_INVALID_HANDLE;
    // Every needed bit must have been granted at opening. A needed value of 0 passes for any valid
    // handle.
    if ((access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// The shell-folder key, and every key above it, exists on every system.
int virtualKeyKind(int root, const std::string& path)
{
    if (root != 1 && root != 2)
        return 0;
    std::string f = fold(joinPath(path, ""));
    std::string target = kShellFoldersKey;
    if (f == target)
        return root == 1 ? 1 : 2; // 1: current user's values, 2: local machine's
    // The backslash test keeps the match to whole components: "software" is an ancestor, "soft" is
    // not. The empty path is the root itself, above everything.
    if (f.empty() || (target.compare(0, f.size(), f) == 0 && target[f.size()] == '\\'))
        return 3; // an ancestor: exists, no values of its own
    return 0;
}

HKEY newHandle(int root, const std::string& path, REGSAM access)
{
    auto k = std::make_unique<OpenKey>();
    k->fRoot = root;
    k->fPath = path;
    k->fAccess = access;
    // The object table takes ownership; the callers treat a null handle as out of memory.
    return reinterpret_cast<HKEY>(VqAddKernelObject(std::move(k)));
}

bool virtualValue(int kind, const std::string& name, Value* out)
{
    if (kind != 1 && kind != 2)
        return false;
    std::string path;
    if (!VqShellFolderValue(kind == 2, name, &path))
        return false;
    out->name = name;
    out->type = REG_SZ;
    // The closing NUL is stored with the data, so the text "ab" is reported as 3 bytes.
    out->data = path + '\0';
    return true;
}

// The values of a key, the shell folders' answers after the stored ones.
std::vector<Value> valuesOf(Key* k, int kind)
{
    // Works on a copy, so the computed values never get into the tree and are never saved. k may
    // be null for a key that exists only virtually.
    std::vector<Value> vals;
    if (k)
        vals = k->values;
    if (kind == 1 || kind == 2) {
        for (const std::string& n : VqShellFolderValueNames(kind == 2)) {
            bool stored = false;
            // A stored value of the same name wins over the computed one, which is then left out
            // so that the name is not listed twice.
            for (const Value& v : vals)
                stored = stored || fold(v.name) == fold(n);
            Value v;
            if (!stored && virtualValue(kind, n, &v))
                vals.push_back(v);
        }
    }
    return vals;
}

// With a null out only the size is reported, so a caller can ask first and allocate then. A buffer
// that is too small gets no data, only the size it needs.
LONG copyData(const std::string& data, LPBYTE out, LPDWORD size)
{
    if (!size)
        return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD need = static_cast<DWORD>(data.size());
    if (out && *size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    if (out)
        std::memcpy(out, data.data(), need);
    *size = need;
    return ERROR_SUCCESS;
}

// The size counts the NUL on the way in but not on the way out: "abc" needs 4 and reports 3. When
// the name does not fit, size is left unchanged.
LONG copyName(const std::string& name, LPSTR out, LPDWORD size)
{
    if (!out || !size)
        return ERROR_INVALID_PARAMETER;
    if (*size < name.size() + 1)
        return ERROR_MORE_DATA;
    std::memcpy(out, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int root;
    std::string base;
    REGSAM baseAccess;
    if (!resolve(key, &root, &base, &baseAccess))
        return ERROR_INVALID_HANDLE;
    std::string path = joinPath(base, subKey ? subKey : "");
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    // A key need not be stored to be opened: the shell-folder key and its ancestors open even when
    // the root's file is missing.
    if (!findKey(rt.top, path, false) && !virtualKeyKind(root, path))
        return ERROR_FILE_NOT_FOUND;
    *result = newHandle(root, path, access);
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

// Makes the key and any missing parents, or opens it if it is there. The file is written only when
// something was added.
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD /*reserved*/, LPSTR /*keyClass*/, DWORD /*options*/,
                     REGSAM access, LPSECURITY_ATTRIBUTES /*security*/, PHKEY result, LPDWORD disposition)
{
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    int root;
    std::string base;
    REGSAM baseAccess;
    if (!resolve(key, &root, &base, &baseAccess))
        return ERROR_INVALID_HANDLE;
    std::string path = joinPath(base, subKey);
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    bool created = false;
    findKey(rt.top, path, true, &created);
    if (created) {
        if (!(baseAccess & KEY_CREATE_SUB_KEY)) {
            // The key is already in the tree by now. Marking the root as not loaded makes the next
            // call read the file again, which drops the addition.
            rt.loaded = false;
            return ERROR_ACCESS_DENIED;
        }
        LONG saved = save(r, root);
        if (saved != ERROR_SUCCESS)
            return saved;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(root, path, access);
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    auto value = reinterpret_cast<uintptr_t>(key);
    // Predefined handles own no object, so closing them succeeds and they stay usable.
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount)
        return ERROR_SUCCESS;
    if (!VqKernelObjectAs<OpenKey>(reinterpret_cast<HANDLE>(key)))
        return ERROR_INVALID_HANDLE;
    VqRemoveKernelObject(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data,
                      LPDWORD size)
{
    int root;
    std::string path;
    if (LONG denied = checkKey(key, KEY_QUERY_VALUE, &root, &path))
        return denied;
    std::string name = valueName ? valueName : "";
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    Key* k = findKey(rt.top, path, false);
    int kind = virtualKeyKind(root, path);
    // The handle is valid but its path is gone, as happens when the key was deleted while open.
    if (!k && !kind)
        return ERROR_KEY_DELETED;
    for (const Value& v : valuesOf(k, kind)) {
        if (fold(v.name) != fold(name))
            continue;
        // Set before the data is copied, so the caller learns the type even when the buffer is too
        // small.
        if (type)
            *type = v.type;
        return copyData(v.data, data, size);
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size)
{
    int root;
    std::string path;
    if (LONG denied = checkKey(key, KEY_SET_VALUE, &root, &path))
        return denied;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    std::string name = valueName ? valueName : "";
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    Key* k = findKey(rt.top, path, false);
    // A key that was only virtual is stored the first time a value is set in it. From then on that
    // value hides the computed one of the same name.
    if (!k && virtualKeyKind(root, path))
        k = findKey(rt.top, path, true);
    if (!k)
        return ERROR_KEY_DELETED;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bool replaced = false;
    // Replacing in place keeps the value's position in the enumeration and the spelling of its
    // name.
    for (Value& v : k->values)
        if (fold(v.name) == fold(name)) {
            v.type = type;
            v.data = bytes;
            replaced = true;
            break;
        }
    if (!replaced)
        k->values.push_back(Value{name, type, bytes});
    return save(r, root);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    int root;
    std::string path;
    if (LONG denied = checkKey(key, KEY_SET_VALUE, &root, &path))
        return denied;
    std::string name = valueName ? valueName : "";
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    Key* k = findKey(rt.top, path, false);
    // Only stored values can be deleted. In a key that exists only virtually there are none, so
    // the value is reported as not found.
    if (!k)
        return virtualKeyKind(root, path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    for (auto it = k->values.begin(); it != k->values.end(); ++it)
        if (fold(it->name) == fold(name)) {
            k->values.erase(it);
            return save(r, root);
        }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    if (!subKey || !*subKey)
        return ERROR_INVALID_PARAMETER;
    int root;
    std::string base;
    REGSAM access;
    if (!resolve(key, &root, &base, &access))
        return ERROR_INVALID_HANDLE;
    std::string path = joinPath(base, subKey);
    std::vector<std::string> comps = components(path);
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    Key* k = findKey(rt.top, path, false);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    // A key with subkeys is refused, so a tree has to be deleted from its leaves up. Values do not
    // prevent deletion and go with the key.
    if (!k->subkeys.empty())
        return ERROR_ACCESS_DENIED;
    std::string parentPath;
    for (size_t i = 0; i + 1 < comps.size(); ++i)
        parentPath = joinPath(parentPath, comps[i]);
    // The key itself was just found under the same lock, so the walk to its parent succeeds as
    // well.
    Key* parent = findKey(rt.top, parentPath, false);
    parent->subkeys.erase(fold(comps.back()));
    return save(r, root);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD /*reserved*/, LPSTR keyClass,
                   LPDWORD classSize, LPFILETIME lastWrite)
{
    int root;
    std::string path;
    if (LONG denied = checkKey(key, 0, &root, &path))
        return denied;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    Key* k = findKey(rt.top, path, false);
    // Computed keys are not listed as subkeys; a key that exists only virtually appears to have
    // none.
    if (!k)
        return virtualKeyKind(root, path) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
    if (index >= k->subkeys.size())
        return ERROR_NO_MORE_ITEMS;
    // The index is a position in folded-name order, so adding or deleting a subkey between calls
    // shifts those after it.
    auto it = k->subkeys.begin();
    std::advance(it, index);
    // Key classes and write times are not kept, so the class comes back empty and the time as
    // zero.
    if (keyClass && classSize && *classSize > 0) {
        keyClass[0] = '\0';
        *classSize = 0;
    }
    if (lastWrite)
        *lastWrite = FILETIME{0, 0};
    return copyName(it->second->name, name, nameSize);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD /*reserved*/, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize)
{
    int root;
    std::string path;
    if (LONG denied = checkKey(key, 0, &root, &path))
        return denied;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Root& rt = rootFor(r, root);
    Key* k = findKey(rt.top, path, false);
    int kind = virtualKeyKind(root, path);
    if (!k && !kind)
        return ERROR_KEY_DELETED;
    // The stored values come first, in the order they were added, and the computed ones follow, so
    // one index runs over both.
    std::vector<Value> vals = valuesOf(k, kind);
    if (index >= vals.size())
        return ERROR_NO_MORE_ITEMS;
    LONG rc = copyName(vals[index].name, name, nameSize);
    // With a name buffer that is too small, the call ends before type and data are touched.
    if (rc != ERROR_SUCCESS)
        return rc;
    if (type)
        *type = vals[index].type;
    return copyData(vals[index].data, data, dataSize);
}
