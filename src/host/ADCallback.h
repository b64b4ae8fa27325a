// A receiver of rewarded-video events; `i` is the number the caller passed with its request.
#pragma once

class ADCallback {
public:
    virtual ~ADCallback() = default;
    virtual void onVideoComplete(int i) = 0;
    virtual void onVideoFailed(int i) = 0;
    virtual void onVideoClose(int i) = 0;
    virtual void onVideoShow(int i) = 0;
};
