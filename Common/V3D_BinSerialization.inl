#pragma once

namespace Vantor3D {

template <typename T> void BinSerializer::writeVector(const std::vector<T>& vector)
{
    writeInt32(uint32_t(vector.size()));
    writeArray(vector.data(), vector.size());
}

template <typename T> void BinSerializer::writeArray(const T* data, size_t count)
{
    static_assert(std::is_trivially_copyable<T>::value, "raw arrays hold plain values");
    writeBytes(data, count * sizeof(T));
}

template <typename T> void BinSerializer::writeChunk(uint32_t id, T& object)
{
    pushChunk(id);
    writeChunkPlaceholder();
    object.serializeBinary(*this);
    finishChunk();
    popChunk();
}

template <typename T> void BinDeserializer::readChunk(uint32_t id, T& object)
{
    if (!enterChunk(id))
        return;
    object.deserializeBinary(*this);
    leaveChunk();
}

template <typename T> void BinDeserializer::readVector(std::vector<T>& vector)
{
    static_assert(std::is_trivially_copyable<T>::value, "raw arrays hold plain values");
    uint32_t count = 0;
    readInt32(count);
    if (uint64_t(count) * sizeof(T) > uint64_t(bytesLeft()))
        V3D_THROW(GeneralException, "Input file is corrupt");
    vector.assign(count, T());
    readArray(vector.data(), count);
}

template <typename T> void BinDeserializer::readArray(T* data, size_t count)
{
    static_assert(std::is_trivially_copyable<T>::value, "raw arrays hold plain values");
    if (uint64_t(count) > uint64_t(bytesLeft()) / sizeof(T))
        V3D_THROW(GeneralException, "Input file is corrupt");
    readBytes(data, count * sizeof(T));
}

}
