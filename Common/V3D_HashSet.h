/*
 * Insert hashes an element to one bucket (hash modulo the bucket count, which is fixed at
 * construction). It scans that bucket's list for an equal element and appends only when none is
 * found, counting stored elements in m_count. Iteration walks the buckets in order and each list
 * within them. An iterator holds the set, the bucket and the list position, and firstFrom skips
 * empty buckets. The end iterator is the past-the-end position of the last bucket's list.
 */
#pragma once
// Fixed-bucket hash set; elements live in per-bucket lists, so references and iterators to
// stored elements stay valid while more are inserted. T provides hash() and operator==.
#include "V3D_Assert.h"
#include "V3D_ExceptionBase.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace Vantor3D {

template <typename T> class HashSet {
    typedef std::vector<std::list<T>> Buckets;

public:
    class Iterator {
    public:
        Iterator(HashSet& hashSet, typename Buckets::iterator bucket, typename std::list<T>::iterator element)
            : m_hashSet(&hashSet), m_bucket(bucket), m_element(element) {}

        T& operator*() const { return *m_element; }
        T* operator->() const { return &*m_element; }

        Iterator& operator++()
        {
            ++m_element;
            // Past the end of this bucket: jump to the first element of the next non-empty bucket.
            // From the last bucket, firstFrom(m_buckets.end()) returns end() directly.
            if (m_element == m_bucket->end())
                *this = m_hashSet->firstFrom(m_bucket + 1);
            return *this;
        }

        bool operator==(const Iterator& rhs) const
        {
            V3D_ASSERT(m_hashSet == rhs.m_hashSet);
            return m_bucket == rhs.m_bucket && m_element == rhs.m_element;
        }
        bool operator!=(const Iterator& rhs) const { return !(*this == rhs); }

    private:
        HashSet* m_hashSet;
        typename Buckets::iterator m_bucket;
        typename std::list<T>::iterator m_element;
    };

    // A set needs at least one bucket.
    explicit HashSet(uint32_t bucketCount) : m_count(0)
    {
        // Zero buckets would make the modulo in insert divide by zero.
        V3D_ENFORCE(bucketCount > 0, "A hash set needs at least one bucket");
        m_buckets.resize(bucketCount);
    }

    std::pair<Iterator, bool> insert(const T& element)
    {
        // With 4 buckets a hash of 10 lands in bucket 2; equal elements must hash alike to be
        // found here.
        typename Buckets::iterator bucket = m_buckets.begin() + element.hash() % m_buckets.size();
        for (typename std::list<T>::iterator it = bucket->begin(); it != bucket->end(); ++it)
            if (*it == element)
                return std::make_pair(Iterator(*this, bucket, it), false);
        bucket->push_back(element);
        ++m_count;
        return std::make_pair(Iterator(*this, bucket, std::prev(bucket->end())), true);
    }

    Iterator begin() { return firstFrom(m_buckets.begin()); }
    Iterator end() { return Iterator(*this, m_buckets.end() - 1, m_buckets.back().end()); }
    uint32_t size() const { return m_count; }

private:
    // The first element of the first non-empty bucket at or after bucket, else end().
    Iterator firstFrom(typename Buckets::iterator bucket)
    {
        for (; bucket != m_buckets.end(); ++bucket)
            if (!bucket->empty())
                return Iterator(*this, bucket, bucket->begin());
        return end();
    }

    uint32_t m_count;
    Buckets m_buckets;
};

}
