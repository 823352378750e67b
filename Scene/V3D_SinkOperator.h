#pragma once
// A consumer in a post-processing chain: a fixed number of inputs it does not own.
#include <vector>

namespace Vantor3D {

class SourceOperator;

class SinkOperator {
public:
    explicit SinkOperator(int numInputs) : m_inputs(numInputs, nullptr) {}
    SinkOperator(const SinkOperator&) = delete;
    SinkOperator& operator=(const SinkOperator&) = delete;
    virtual ~SinkOperator() = default;

    virtual void setInput(SourceOperator* input) { m_inputs[0] = input; }
    void setInput(int index, SourceOperator* input) { m_inputs[index] = input; }
    SourceOperator* getInput() const { return m_inputs[0]; }
    SourceOperator* getInput(int index) const { return m_inputs[index]; }
    int getNumInputs() const { return static_cast<int>(m_inputs.size()); }

private:
    std::vector<SourceOperator*> m_inputs;
};

}
