/*
 * Runs a post-processing chain into the window, then walks the whole upstream graph once and
 * releases each start operator's output buffer; a guard object does the release, so it also
 * happens when rendering throws.
 */
#include "V3D_FinalOperator.h"

#include "V3D_RenderBuffer.h"
#include "V3D_SourceOperator.h"
#include "V3D_StartOperator.h"

#include <set>
#include <vector>

namespace Vantor3D {

namespace {

// The chain has run: its start operators' buffers have had their last reader.
void ReleaseStartOutputs(SourceOperator* input)
{
    // seen keeps a shared input, or one reached along a loop, from being visited twice.
    std::set<SourceOperator*> seen;
    std::vector<SourceOperator*> pending{input};
    while (!pending.empty()) {
        SourceOperator* source = pending.back();
        pending.pop_back();
        if (!source || !seen.insert(source).second)
            continue;
        if (StartOperator* start = dynamic_cast<StartOperator*>(source))
            start->releaseOutput();
        if (SinkOperator* sink = dynamic_cast<SinkOperator*>(source)) {
            for (int i = 0; i < sink->getNumInputs(); ++i)
                pending.push_back(sink->getInput(i));
        }
    }
}

struct ChainEnd {
    SourceOperator* input;
    ~ChainEnd() { ReleaseStartOutputs(input); }
};

}

void FinalOperator::execute()
{
    // Built before rendering so its destructor runs on both a normal return and an exception.
    ChainEnd end{getInput()};
    RenderBuffer window{Ptr<RenderTarget>(m_window)};
    getInput()->render(window);
}

}
