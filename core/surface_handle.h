// A counted reference to a surface, shared by the surface processor, its back stack and the
// languages, which keep the blocks of their current and keyboard surfaces. An empty handle holds
// a block without a surface; a null handle holds no block at all.
#pragma once

#include "core/script_api/i_surface.h"
#include "core/text_conversions.h"

class SurfaceHandle {
public:
    SurfaceHandle() = default;
    SurfaceHandle(const SurfaceHandle& other) : block_(retain(other.block_)) {}
    SurfaceHandle(SurfaceHandle&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    SurfaceHandle& operator=(const SurfaceHandle& other) {
        assign(other);
        return *this;
    }
    SurfaceHandle& operator=(SurfaceHandle&& other) noexcept {
        if (this != &other) {
            reset();
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~SurfaceHandle() { reset(); }

    // A new block of count 1; surface may be null (an empty handle).
    static SurfaceHandle create(ISurface* surface) { return SurfaceHandle(shared_create(surface)); }
    // One more reference to a block someone else holds; null gives a null handle.
    static SurfaceHandle share(SharedBlock* block) { return SurfaceHandle(retain(block)); }

    void reset() { shared_release(&block_); }
    // The other's block is taken before the own one goes, so assigning a handle to itself (or
    // to one of the same block) cannot free it.
    void assign(const SurfaceHandle& other) {
        SharedBlock* taken = retain(other.block_);
        reset();
        block_ = taken;
    }

    ISurface* get() const {
        return block_ != nullptr ? static_cast<ISurface*>(block_->object) : nullptr;
    }
    bool has_surface() const { return get() != nullptr; }
    SharedBlock* block() const { return block_; }

    bool operator==(const SurfaceHandle& other) const {
        if (block_ == nullptr || other.block_ == nullptr) return block_ == other.block_;
        return block_->object == other.block_->object;
    }
    bool operator!=(const SurfaceHandle& other) const { return !(*this == other); }

private:
    explicit SurfaceHandle(SharedBlock* block) : block_(block) {}
    static SharedBlock* retain(SharedBlock* block) {
        return block != nullptr ? shared_retain(block) : nullptr;
    }

    SharedBlock* block_ = nullptr;
};
