/*
 * Parses a font descriptor into FontData. The text is split into commands at semicolons that fall
 * outside quotes. Each command is tokenized and dispatched by name through a table to one Cmd
 * handler, and the handlers fill the character map, definitions, images and layers. Loading stops
 * at the first command that fails, and a run that finishes is still checked for drawable glyphs
 * before mInitialized is set. Layers live in a std::list and are found through an upper-cased name
 * map; glyph images are cached by resolved path and owned by the image map until the data is
 * destroyed. Commands that name a layer need that layer created first, and LAYERSETIMAGEMAP needs
 * the layer's image set first.
 */
#include "framework/graphics/FontData.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "framework/graphics/FontHost.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/util/StringUtil.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Zant {

namespace {

// Shared message for an argument of the wrong shape or one that does not parse; Finish reports it
// ahead of a size mismatch.
const char* const TYPE_ERROR = "Invalid Paramater Type";

// Null for a null element or a list, so callers can test the shape and read the string in one
// step.
const SingleDataElement* AsSingle(const DataElement* e)
{
    return e && !e->mIsList ? static_cast<const SingleDataElement*>(e) : nullptr;
}

// The counterpart of AsSingle: non-null only for a list element.
const ListDataElement* AsList(const DataElement* e)
{
    return e && e->mIsList ? static_cast<const ListDataElement*>(e) : nullptr;
}

// The numbers of an already resolved list, read without resolving them again.
bool ResolvedInts(const DataElement* e, std::vector<int>& ints)
{
    // The output is emptied first and may hold a partial run when false is returned; for example,
    // (4, x, 9) leaves {4}.
    ints.clear();
    const ListDataElement* list = AsList(e);
    if (!list)
        return false;
    for (const DataElement* child : list->mElementVector) {
        const SingleDataElement* single = AsSingle(child);
        int value = 0;
        if (!single || !DescriptorParser::ParseInt(single->mString, value))
            return false;
        ints.push_back(value);
    }
    return true;
}

// Colour channels from 0..1 fractions; out-of-range input is held to 0..255.
int ChannelFromFraction(double fraction)
{
    // Scaled, clamped, then truncated: 0.5 gives 127 (127.5 cut down), 1.2 gives 255 and -0.1
    // gives 0.
    double scaled = std::clamp(fraction * 255.0, 0.0, 255.0);
    return static_cast<int>(scaled);
}

} // namespace

FontData::FontData()
{
    // Every byte maps to itself until SETCHARMAP replaces entries.
    for (int i = 0; i < 256; ++i)
        mCharMap[i] = static_cast<uint8_t>(i);
}

FontData::~FontData()
{
    // Layers only borrow these pointers, and a path shared by several layers is stored once, so
    // images are deleted here and not through the layers.
    for (auto& [path, image] : mImageMap)
        delete image;
}

void FontData::Release()
{
    // The count starts at 0, so one Release without any AddRef also deletes the object; nothing
    // may touch it after the call that drops the count to zero or below.
    if (--mRefCount <= 0)
        delete this;
}

void FontData::ShowError(const std::string& message)
{
    // Only the first message is kept, so mLoadError names the earliest fault reported rather than
    // a later consequence.
    if (mLoadError.empty())
        mLoadError = message;
    // With a host the message is shown there and mErrorShown records that; without one it only
    // goes to debug output.
    if (mApp) {
        mApp->ShowFontError(message);
        mErrorShown = true;
    } else
        Platform::DebugOutput(message + "\n");
}

bool FontData::LoadDescriptor(FontHost* host, const std::string& path)
{
    // Once loaded, repeat calls do nothing and return true.
    if (mInitialized)
        return true;
    std::FILE* file = Platform::OpenRegularFile(path);
    // An unopenable file sets mLoadError directly instead of going through ShowError, so nothing
    // is shown to the user; the host and path are still recorded.
    if (!file) {
        mApp = host;
        mSourceFile = path;
        mLoadError = "Font descriptor " + path + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    size_t n;
    // The whole file is read in 4 KB chunks into one string, because the command splitter works on
    // complete text.
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    LoadDescriptorText(host, path, text);
    return mInitialized;
}

void FontData::LoadDescriptorText(FontHost* host, const std::string& path, const std::string& text)
{
    // The same guard as LoadDescriptor, so text passed in directly is also never loaded twice.
    if (mInitialized)
        return;
    mApp = host;
    mErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    int lineCounter = 0;
    bool failed = false;
    size_t pos = 0;
    // Each pass of the outer loop gathers one command with fresh quote, escape and comment state;
    // the loop stops at the first command that fails.
    while (pos < text.size() && !failed) {
        bool atLineStart = true;
        bool inComment = false;
        bool inSingle = false;
        bool inDouble = false;
        bool escape = false;
        std::string command;
        // Characters are consumed up to an unquoted ';' or the end of the text. Carriage returns
        // are dropped, and newlines stay in the command, so a command may span lines.
        while (pos < text.size()) {
            char c = text[pos++];
            if (c == '\r')
                continue;
            // Newlines are counted even when they are skipped below, so lineCounter equals the
            // number of line breaks consumed so far.
            if (c == '\n')
                ++lineCounter;
            // Whitespace at the start of a line, blank lines included, is dropped; a line whose
            // first other character is '#' is a comment up to its newline.
            if (atLineStart) {
                if (c == ' ' || c == '\t' || c == '\n')
                    continue;
                atLineStart = false;
                if (c == '#') {
                    inComment = true;
                    continue;
                }
            }
            if (c == '\n') {
                atLineStart = true;
                if (inComment) {
                    inComment = false;
                    continue;
                }
                command += c;
                continue;
            }
            if (inComment)
                continue;
            // An escaped character keeps its backslash in the command so the tokenizer still sees
            // the escape; here only its effect on quote state is suppressed. For example, 'it\'s'
            // stays one quoted string instead of closing at the second quote.
            if (escape) {
                escape = false;
                command += '\\';
                command += c;
                continue;
            }
            if ((inSingle || inDouble) && c == '\\') {
                escape = true;
                continue;
            }
            // A quote of one kind inside a string of the other kind is plain text; ';' ends the
            // command only outside both kinds.
            if (c == '\'' && !inDouble)
                inSingle = !inSingle;
            else if (c == '"' && !inSingle)
                inDouble = !inDouble;
            else if (c == ';' && !inSingle && !inDouble)
                break;
            command += c;
        }
        // Whitespace or comments after the last ';' yield an empty command, which is not run.
        if (!command.empty()) {
            mCurrentLine = FormatString("Line %d:\r\n\r\n", lineCounter + 1) + TextStart(command);
            failed = !RunCommand(command);
        }
    }
    mCurrentLine.clear();
    // A descriptor that ran without a fault but gave no glyphs (an empty or cut file)
    // would draw every text as nothing; it is as broken as one with a bad command.
    if (!failed)
        failed = !CheckHasGlyphs();
    // When the load failed and no message was recorded, a generic one naming the path is used, so
    // a failed load always leaves a reason in mLoadError.
    mInitialized = !failed;
    if (failed && mLoadError.empty())
        mLoadError = "Font Descriptor Error in " + path;
}

bool FontData::CheckHasGlyphs()
{
    bool anyImage = false;
    bool anyChar = false;
    // A text advances by the widest layer's width: with none at all (a file cut
    // before its widths) every word would pile up on its first letter.
    bool anyWidth = false;
    // Layers without an image are ignored. The checks are independent, so a glyph rectangle in one
    // layer and a width in another, or on different characters, pass together.
    for (const FontLayer& layer : mFontLayerList) {
        if (!layer.mImage)
            continue;
        anyImage = true;
        for (const CharData& c : layer.mCharData) {
            anyChar = anyChar || (c.mImageRect.width > 0 && c.mImageRect.height > 0);
            anyWidth = anyWidth || c.mWidth > 0;
        }
    }
    // The checks are reported in this order, so a file that lacks everything reports the missing
    // image.
    if (!anyImage)
        return Error("No Layer Image Set");
    if (!anyChar)
        return Error("No Characters Defined");
    if (!anyWidth)
        return Error("No Character Widths Defined");
    return true;
}

bool FontData::RunCommand(const std::string& command)
{
    ListDataElement tokens;
    size_t pos = 0;
    // A command that ReadToken cannot tokenize fails; one that yields no tokens counts as nothing
    // to do.
    if (!ReadToken(command, tokens, false, pos))
        return false;
    if (tokens.mElementVector.empty())
        return true;
    // The command name must be a single word; a leading list is rejected.
    const SingleDataElement* name = AsSingle(tokens.mElementVector[0]);
    if (!name)
        return Error("Missing Command");

    // The handlers get a list of their own holding duplicates of the tokens after the name.
    ListDataElement args;
    for (size_t i = 1; i < tokens.mElementVector.size(); ++i)
        args.mElementVector.push_back(tokens.mElementVector[i]->Duplicate());

    using Handler = std::function<bool(const ListDataElement&)>;
    struct Command {
        const char* name;
        size_t argCount;
        Handler run;
    };
    // Each entry gives the exact argument count, and CheckArgs enforces it before the handler
    // runs; this is why the handlers index mElementVector[0] to [count - 1] without bounds checks.
    // The member-pointer entries let one handler set several fields.
    const Command commands[] = {
        {"DEFINE", 2, [this](auto& a) { return CmdDefine(a); }},
        {"CREATEHORZSPANRECTLIST", 3, [this](auto& a) { return CmdCreateHorzSpanRectList(a); }},
        {"SETDEFAULTPOINTSIZE", 1, [this](auto& a) { return CmdSetDefaultPointSize(a); }},
        {"SETCHARMAP", 2, [this](auto& a) { return CmdSetCharMap(a); }},
        {"CREATELAYER", 1, [this](auto& a) { return CmdCreateLayer(a); }},
        {"CREATELAYERFROM", 2, [this](auto& a) { return CmdCreateLayerFrom(a); }},
        {"LAYERREQUIRETAGS", 2, [this](auto& a) { return CmdLayerTags(a, true); }},
        {"LAYEREXCLUDETAGS", 2, [this](auto& a) { return CmdLayerTags(a, false); }},
        {"LAYERPOINTRANGE", 3, [this](auto& a) { return CmdLayerPointRange(a); }},
        {"LAYERSETPOINTSIZE", 2, [this](auto& a) { return CmdLayerInt(a, &FontLayer::mPointSize); }},
        {"LAYERSETIMAGE", 2, [this](auto& a) { return CmdLayerSetImage(a); }},
        {"LAYERSETDRAWMODE", 2, [this](auto& a) { return CmdLayerSetDrawMode(a); }},
        {"LAYERSETCOLORMULT", 2, [this](auto& a) { return CmdLayerColor(a, &FontLayer::mColorMult); }},
        {"LAYERSETCOLORADD", 2, [this](auto& a) { return CmdLayerColor(a, &FontLayer::mColorAdd); }},
        {"LAYERSETASCENT", 2, [this](auto& a) { return CmdLayerInt(a, &FontLayer::mAscent); }},
        {"LAYERSETASCENTPADDING", 2, [this](auto& a) { return CmdLayerInt(a, &FontLayer::mAscentPadding); }},
        {"LAYERSETLINESPACINGOFFSET", 2,
         [this](auto& a) { return CmdLayerInt(a, &FontLayer::mLineSpacingOffset); }},
        {"LAYERSETOFFSET", 2, [this](auto& a) { return CmdLayerSetOffset(a); }},
        {"LAYERSETCHARWIDTHS", 3, [this](auto& a) { return CmdLayerCharInts(a, &CharData::mWidth); }},
        {"LAYERSETSPACING", 2, [this](auto& a) { return CmdLayerInt(a, &FontLayer::mSpacing); }},
        {"LAYERSETIMAGEMAP", 3, [this](auto& a) { return CmdLayerSetImageMap(a); }},
        {"LAYERSETCHAROFFSETS", 3, [this](auto& a) { return CmdLayerSetCharOffsets(a); }},
        {"LAYERSETKERNINGPAIRS", 3, [this](auto& a) { return CmdLayerSetKerningPairs(a); }},
        {"LAYERSETBASEORDER", 2, [this](auto& a) { return CmdLayerInt(a, &FontLayer::mBaseOrder); }},
        {"LAYERSETCHARORDERS", 3, [this](auto& a) { return CmdLayerCharInts(a, &CharData::mOrder); }},
    };
    // Command names match regardless of case: "layerSetImage" runs LAYERSETIMAGE.
    std::string upper = ToUpperCopy(name->mString);
    for (const Command& c : commands) {
        if (upper != c.name)
            continue;
        if (!CheckArgs(args, c.argCount))
            return false;
        return c.run(args);
    }
    return Error("Unknown Command");
}

bool FontData::CheckArgs(const ListDataElement& args, size_t count)
{
    if (args.mElementVector.size() != count)
        return Error("Invalid Number of Parameters");
    return true;
}

bool FontData::GetLayer(const DataElement* value, FontLayer*& layer)
{
    // layer is nulled first so callers never keep a stale pointer. A list value fails without a
    // message and an unknown name fails with "Undefined Layer"; callers then report their own type
    // error as well.
    layer = nullptr;
    const SingleDataElement* single = AsSingle(value);
    if (!single)
        return false;
    auto it = mFontLayerMap.find(ToUpperCopy(single->mString));
    if (it == mFontLayerMap.end())
        return Error("Undefined Layer");
    layer = it->second;
    return true;
}

std::string FontData::DataToString(const DataElement* value) const
{
    // Recursive: a single value prints as written and a nested list keeps its brackets, as in (a,
    // (b, c)); a null element prints as "()".
    if (const SingleDataElement* single = AsSingle(value))
        return single->mString;
    std::string text = "(";
    const ListDataElement* list = AsList(value);
    for (size_t i = 0; list && i < list->mElementVector.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += DataToString(list->mElementVector[i]);
    }
    return text + ")";
}

bool FontData::GetInt(const DataElement* value, int& result)
{
    const SingleDataElement* single = AsSingle(value);
    return single && ParseInt(single->mString, result);
}

bool FontData::GetChars(const DataElement* value, std::vector<int>& codes, bool& typeError)
{
    // Each entry must be exactly one character and is stored as its byte value 0..255, so it can
    // index the 256-entry tables. Any other entry becomes -1, which keeps positions aligned with
    // the paired list while callers skip it, and flags a type error. Returns false only when the
    // value cannot be read as strings at all.
    codes.clear();
    std::vector<std::string> strings;
    if (!DataToStringVector(value, strings)) {
        typeError = true;
        return false;
    }
    for (const std::string& s : strings) {
        if (s.size() == 1) {
            codes.push_back(static_cast<uint8_t>(s[0]));
        } else {
            codes.push_back(-1);
            typeError = true;
        }
    }
    return true;
}

size_t FontData::GetInts(const DataElement* value, std::vector<int>& ints, bool& typeError)
{
    ints.clear();
    std::vector<std::string> strings;
    if (!DataToStringVector(value, strings)) {
        typeError = true;
        return 0;
    }
    // Numbers before one that does not parse are still used.
    for (const std::string& s : strings) {
        int v = 0;
        if (!ParseInt(s, v)) {
            typeError = true;
            break;
        }
        ints.push_back(v);
    }
    // The count is of elements, not of parsed numbers, so Finish can still compare list lengths:
    // ("3", "x", "5") gives ints {3}, a type error and 3.
    return strings.size();
}

bool FontData::Finish(bool typeError, size_t size1, size_t size2)
{
    if (typeError)
        return Error(TYPE_ERROR);
    if (size1 != size2)
        return Error("List Size Mismatch");
    return true;
}

bool FontData::CmdDefine(const ListDataElement& args)
{
    // The name is stored upper case, so defines are case-insensitive; a name that IsValueToken
    // accepts as a value cannot be defined.
    const SingleDataElement* name = AsSingle(args.mElementVector[0]);
    if (!name || IsValueToken(name->mString))
        return Error(TYPE_ERROR);
    const DataElement* value = args.mElementVector[1];
    std::string key = ToUpperCopy(name->mString);
    // An earlier definition is deleted before the new value is examined, so a redefinition that
    // then fails leaves the name undefined.
    if (auto it = mDefineMap.find(key); it != mDefineMap.end()) {
        delete it->second;
        mDefineMap.erase(it);
    }
    // A single value that names an existing define takes a duplicate of that definition, so
    // aliases resolve at definition time; any other single value is stored as written.
    if (const SingleDataElement* single = AsSingle(value)) {
        DataElement* definition = FindDefine(single->mString);
        SetDefine(key, definition ? definition->Duplicate() : single->Duplicate());
        return true;
    }
    // A list is resolved into a fresh list, which is freed again if resolution fails.
    auto* resolved = new ListDataElement();
    if (!ResolveDefine(*AsList(value), *resolved)) {
        delete resolved;
        return false;
    }
    SetDefine(key, resolved);
    return true;
}

bool FontData::CmdCreateHorzSpanRectList(const ListDataElement& args)
{
    const SingleDataElement* name = AsSingle(args.mElementVector[0]);
    std::vector<int> rect;
    std::vector<int> widths;
    // Only the first, second and fourth numbers of the rectangle are used: every generated
    // rectangle shares its y and height and takes its width from the widths list.
    bool rectOk = DataToIntVector(args.mElementVector[1], rect) && rect.size() == 4;
    bool widthsOk = DataToIntVector(args.mElementVector[2], widths);
    if (!name || IsValueToken(name->mString) || !rectOk || !widthsOk)
        return Error(TYPE_ERROR);
    auto* list = new ListDataElement();
    // x is summed in 64 bits. Rect (10, 20, 0, 30) with widths (5, 7, 4) gives (10, 20, 5, 30),
    // (15, 20, 7, 30) and (22, 20, 4, 30).
    long long x = rect[0];
    for (int w : widths) {
        auto* r = new ListDataElement();
        for (long long v : {x, static_cast<long long>(rect[1]), static_cast<long long>(w),
                            static_cast<long long>(rect[3])})
            r->mElementVector.push_back(new SingleDataElement(std::to_string(v)));
        list->mElementVector.push_back(r);
        x += w;
    }
    SetDefine(name->mString, list);
    return true;
}

bool FontData::CmdSetDefaultPointSize(const ListDataElement& args)
{
    if (!GetInt(args.mElementVector[0], mDefaultPointSize))
        return Error(TYPE_ERROR);
    return true;
}

bool FontData::CmdSetCharMap(const ListDataElement& args)
{
    bool typeError = false;
    std::vector<int> from;
    std::vector<int> to;
    GetChars(args.mElementVector[0], from, typeError);
    GetChars(args.mElementVector[1], to, typeError);
    // Pairs map by position, from[i] to to[i]. Entries that were not single characters are
    // skipped, and the valid pairs are applied even when the command then fails on a type error or
    // a length mismatch.
    for (size_t i = 0; i < std::min(from.size(), to.size()); ++i)
        if (from[i] >= 0 && to[i] >= 0)
            mCharMap[from[i]] = static_cast<uint8_t>(to[i]);
    return Finish(typeError, from.size(), to.size());
}

bool FontData::CmdCreateLayer(const ListDataElement& args)
{
    const SingleDataElement* name = AsSingle(args.mElementVector[0]);
    if (!name)
        return Error(TYPE_ERROR);
    std::string key = ToUpperCopy(name->mString);
    if (mFontLayerMap.count(key))
        return Error("Layer Already Exists");
    // Layers live in a std::list, so the pointers kept in mFontLayerMap stay valid as more layers
    // are appended; a new layer starts with FontLayer's defaults.
    mFontLayerList.emplace_back(this);
    mFontLayerList.back().mName = key;
    mFontLayerMap[key] = &mFontLayerList.back();
    return true;
}

bool FontData::CmdCreateLayerFrom(const ListDataElement& args)
{
    const SingleDataElement* name = AsSingle(args.mElementVector[0]);
    FontLayer* source = nullptr;
    if (!name || !GetLayer(args.mElementVector[1], source))
        return Error(TYPE_ERROR);
    std::string key = ToUpperCopy(name->mString);
    if (mFontLayerMap.count(key))
        return Error("Layer Already Exists");
    // The copy takes everything from the source, including its image pointer, glyph data, kerning
    // and tags, and gets only a new name; later field changes to either layer do not affect the
    // other.
    mFontLayerList.push_back(*source);
    mFontLayerList.back().mName = key;
    mFontLayerMap[key] = &mFontLayerList.back();
    return true;
}

bool FontData::CmdLayerTags(const ListDataElement& args, bool required)
{
    FontLayer* layer = nullptr;
    std::vector<std::string> tags;
    if (!GetLayer(args.mElementVector[0], layer) || !DataToStringVector(args.mElementVector[1], tags))
        return Error(TYPE_ERROR);
    auto& target = required ? layer->mRequiredTags : layer->mExcludedTags;
    // Tags accumulate over repeated commands and are stored upper case.
    for (const std::string& tag : tags)
        target.push_back(ToUpperCopy(tag));
    return true;
}

bool FontData::CmdLayerPointRange(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    int low = 0;
    int high = 0;
    if (!GetLayer(args.mElementVector[0], layer))
        return Error(TYPE_ERROR);
    bool lowOk = GetInt(args.mElementVector[1], low);
    bool highOk = GetInt(args.mElementVector[2], high);
    // Each bound is stored only if it parses, so a bad bound keeps its previous value (-1 unless
    // set) while the other still changes; Finish is used here only for its type-error check.
    if (lowOk)
        layer->mMinPointSize = low;
    if (highOk)
        layer->mMaxPointSize = high;
    return Finish(!lowOk || !highOk, 0, 0);
}

bool FontData::CmdLayerInt(const ListDataElement& args, int FontLayer::*field)
{
    FontLayer* layer = nullptr;
    int value = 0;
    if (!GetLayer(args.mElementVector[0], layer) || !GetInt(args.mElementVector[1], value))
        return Error(TYPE_ERROR);
    // field is a pointer to member, which lets one handler serve several integer commands.
    layer->*field = value;
    return true;
}

bool FontData::CmdLayerSetImage(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    const SingleDataElement* file = AsSingle(args.mElementVector[1]);
    if (!GetLayer(args.mElementVector[0], layer) || !file)
        return Error(TYPE_ERROR);
    std::string name = file->mString;
    // A quoted file name is unquoted first, and the path is resolved relative to the descriptor's
    // own directory.
    if (!name.empty() && (name[0] == '\'' || name[0] == '"'))
        name = Unquote(name);
    std::string path = ResolveRelativePath(name, PathDirPart(mSourceFile));
    auto it = mImageMap.find(path);
    // Images are cached by resolved path, so layers naming the same file share one image that is
    // loaded once.
    if (it != mImageMap.end()) {
        layer->mImage = it->second;
        return true;
    }
    // Without a host no image can be loaded, and the command fails.
    Image* image = mApp ? mApp->LoadFontImage(path) : nullptr;
    if (!image)
        return Error("Failed to Load Image");
    // Glyph images have few distinct pixels; the palette form is smaller and blits
    // from it the same. An image with too many colours simply stays as it is. What
    // the copies read is made now, not at a glyph's first draw in play.
    if (auto* memory = dynamic_cast<MemoryImage*>(image)) {
        memory->Palletize();
        memory->PrepareToDraw();
    }
    mImageMap[path] = image;
    layer->mImage = image;
    return true;
}

bool FontData::CmdLayerSetDrawMode(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    int mode = 0;
    if (!GetLayer(args.mElementVector[0], layer) || !GetInt(args.mElementVector[1], mode) ||
        (mode != 0 && mode != 1))
        return Error(TYPE_ERROR);
    layer->mDrawMode = mode;
    return true;
}

bool FontData::CmdLayerColor(const ListDataElement& args, Color FontLayer::*field)
{
    FontLayer* layer = nullptr;
    std::vector<double> v;
    if (!GetLayer(args.mElementVector[0], layer) || !DataToDoubleVector(args.mElementVector[1], v) ||
        v.size() != 4)
        return Error(TYPE_ERROR);
    // The four fractions become the channels in the order given, each through ChannelFromFraction.
    layer->*field = Color(ChannelFromFraction(v[0]), ChannelFromFraction(v[1]), ChannelFromFraction(v[2]),
                          ChannelFromFraction(v[3]));
    return true;
}

bool FontData::CmdLayerSetOffset(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    std::vector<int> v;
    if (!GetLayer(args.mElementVector[0], layer) || !DataToIntVector(args.mElementVector[1], v) || v.size() != 2)
        return Error(TYPE_ERROR);
    layer->mOffsetX = v[0];
    layer->mOffsetY = v[1];
    return true;
}

bool FontData::CmdLayerCharInts(const ListDataElement& args, int CharData::*field)
{
    FontLayer* layer = nullptr;
    if (!GetLayer(args.mElementVector[0], layer))
        return Error(TYPE_ERROR);
    bool typeError = false;
    std::vector<int> chars;
    std::vector<int> values;
    GetChars(args.mElementVector[1], chars, typeError);
    size_t valueCount = GetInts(args.mElementVector[2], values, typeError);
    // Values apply by position up to the shorter list, and characters that were not single
    // characters are skipped. For example, chars ("a", "b") with values (6, 8) set 'a' to 6 and
    // 'b' to 8.
    for (size_t i = 0; i < std::min(chars.size(), values.size()); ++i)
        if (chars[i] >= 0)
            layer->mCharData[chars[i]].*field = values[i];
    return Finish(typeError, chars.size(), valueCount);
}

bool FontData::CmdLayerSetImageMap(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    if (!GetLayer(args.mElementVector[0], layer))
        return Error(TYPE_ERROR);
    // The image must be set first, because every rectangle is checked against its size.
    if (!layer->mImage)
        return Error("Layer image not set");
    bool typeError = false;
    std::vector<int> chars;
    GetChars(args.mElementVector[1], chars, typeError);
    ListDataElement rects;
    if (!DataToList(args.mElementVector[2], rects))
        typeError = true;
    // Bounds are compared in 64 bits so x + w cannot overflow. For a 100-pixel-wide image, (90, 0,
    // 10, 5) fits, while (91, 0, 10, 5) stops the command and leaves the rectangles already stored
    // in place.
    const long long imageWidth = layer->mImage->GetWidth();
    const long long imageHeight = layer->mImage->GetHeight();
    for (size_t i = 0; i < rects.mElementVector.size(); ++i) {
        std::vector<int> r;
        // A malformed rectangle is skipped and flagged, and the rest are still set.
        if (!ResolvedInts(rects.mElementVector[i], r) || r.size() != 4) {
            typeError = true;
            continue;
        }
        long long x = r[0], y = r[1], w = r[2], h = r[3];
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > imageWidth || y + h > imageHeight)
            return Error("Image rectangle out of bounds");
        // Rectangles beyond the end of the char list, or for entries that were not single
        // characters, are bounds-checked but not stored.
        if (i < chars.size() && chars[i] >= 0)
            layer->mCharData[chars[i]].mImageRect = Rect(r[0], r[1], r[2], r[3]);
    }
    // The default height is the largest rectangle height plus y offset over all 256 characters,
    // and at least 0; a rectangle 20 high with y offset 3 gives 23. Offsets set by later commands
    // do not update it.
    int defaultHeight = 0;
    for (const CharData& c : layer->mCharData)
        defaultHeight = std::max(defaultHeight, c.mImageRect.height + c.mOffsetY);
    layer->mDefaultHeight = defaultHeight;
    return Finish(typeError, chars.size(), rects.mElementVector.size());
}

bool FontData::CmdLayerSetCharOffsets(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    if (!GetLayer(args.mElementVector[0], layer))
        return Error(TYPE_ERROR);
    bool typeError = false;
    std::vector<int> chars;
    GetChars(args.mElementVector[1], chars, typeError);
    ListDataElement offsets;
    if (!DataToList(args.mElementVector[2], offsets))
        typeError = true;
    // Each offset is an (x, y) pair applied by position, like the rectangles of LAYERSETIMAGEMAP;
    // malformed pairs are skipped and flagged.
    for (size_t i = 0; i < offsets.mElementVector.size(); ++i) {
        std::vector<int> o;
        if (!ResolvedInts(offsets.mElementVector[i], o) || o.size() != 2) {
            typeError = true;
            continue;
        }
        if (i < chars.size() && chars[i] >= 0) {
            layer->mCharData[chars[i]].mOffsetX = o[0];
            layer->mCharData[chars[i]].mOffsetY = o[1];
        }
    }
    return Finish(typeError, chars.size(), offsets.mElementVector.size());
}

void KerningTable::Set(uint8_t first, uint8_t next, int8_t offset)
{
    // A row is added the first time a character starts a pair. Rows are numbered from 1 so that 0
    // in mRowOf can mean none. For example, the first such character, say 'A', grows mRows to 256
    // entries and gets row 1, and its pair with 'V' goes to index 0 * 256 + 'V'. At most 256 rows
    // can exist, so the numbers fit in uint16_t.
    if (mRowOf[first] == 0) {
        mRows.resize(mRows.size() + 256, 0);
        mRowOf[first] = static_cast<uint16_t>(mRows.size() / 256);
    }
    mRows[size_t(mRowOf[first] - 1) * 256 + next] = offset;
}

bool FontData::CmdLayerSetKerningPairs(const ListDataElement& args)
{
    FontLayer* layer = nullptr;
    if (!GetLayer(args.mElementVector[0], layer))
        return Error(TYPE_ERROR);
    bool typeError = false;
    std::vector<std::string> pairs;
    std::vector<int> values;
    if (!DataToStringVector(args.mElementVector[1], pairs))
        typeError = true;
    size_t valueCount = GetInts(args.mElementVector[2], values, typeError);
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Each pair is a two-character string, the first character followed by the one that comes
        // after it; any other length is skipped and flagged. Offsets are narrowed to int8_t, the
        // range the table stores.
        if (pairs[i].size() != 2) {
            typeError = true;
            continue;
        }
        if (i < values.size()) {
            uint8_t a = static_cast<uint8_t>(pairs[i][0]);
            uint8_t b = static_cast<uint8_t>(pairs[i][1]);
            layer->mKerning.Set(a, b, static_cast<int8_t>(values[i]));
        }
    }
    return Finish(typeError, pairs.size(), valueCount);
}

} // namespace Zant
