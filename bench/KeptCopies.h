#pragma once
// The peer of the pictures the creatures draw from others' pixels (mirrored, tinted,
// see-through): each replaced, while this lives, by a copy of those pixels kept as the
// game kept it before (the application's copy, mirrored and flipped, palettised), so a
// benchmark draws the same frame from kept copies. Creatures take their pictures when
// made: make them after this.
#include <map>
#include <memory>
#include <vector>

#include "framework/graphics/DDImage.h"
#include "framework/graphics/ImageView.h"
#include "framework/graphics/MemoryImage.h"
#include "game/shell/WinBTApp.h"

namespace Bench {

class KeptCopies {
public:
    explicit KeptCopies(Zant::WinBTApp& app) : mApp(app)
    {
        for (auto* map : {&app.mSharkImages, &app.mPiranhaImages})
            for (auto& [type, slots] : *map)
                for (auto& [slot, image] : slots)
                    Replace(image);
        for (Zant::Image*& image : app.mFishImages)
            Replace(image);
    }
    ~KeptCopies()
    {
        for (auto* map : {&mApp.mSharkImages, &mApp.mPiranhaImages})
            for (auto& [type, slots] : *map)
                for (auto& [slot, image] : slots)
                    Restore(image);
        for (Zant::Image*& image : mApp.mFishImages)
            Restore(image);
    }
    KeptCopies(const KeptCopies&) = delete;
    KeptCopies& operator=(const KeptCopies&) = delete;

    size_t Count() const { return mCopies.size(); }

private:
    void Replace(Zant::Image*& slot)
    {
        auto* view = slot != nullptr ? slot->AsImageView() : nullptr;
        if (view == nullptr)
            return;
        auto found = mCopyOf.find(view);
        if (found == mCopyOf.end()) {
            const Zant::ImageView::Kind& kind = view->GetKind();
            Zant::Image* copy = nullptr;
            if (kind.scaled)
                copy = mApp.TransformImagePixels(view->Source(), kind.scale);
            else
                copy = mApp.DuplicateImage(view->Source());
            if (kind.mirrored)
                mApp.MirrorImageHorizontally(copy);
            if (kind.flipped)
                mApp.FlipImageVertically(copy);
            if (Zant::MemoryImage* memory = Zant::MemoryImageOf(copy)) {
                memory->Palletize();
                memory->PrepareToDraw();
            }
            mCopies.emplace_back(copy);
            found = mCopyOf.emplace(view, copy).first;
            mViewOf[copy] = view;
        }
        slot = found->second;
    }
    void Restore(Zant::Image*& slot)
    {
        if (auto found = mViewOf.find(slot); found != mViewOf.end())
            slot = found->second;
    }

    Zant::WinBTApp& mApp;
    std::vector<std::unique_ptr<Zant::Image>> mCopies;
    std::map<Zant::ImageView*, Zant::Image*> mCopyOf;
    std::map<Zant::Image*, Zant::ImageView*> mViewOf;
};

} // namespace Bench
