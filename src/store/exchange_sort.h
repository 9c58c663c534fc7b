#pragma once

namespace mantivo {

// Sorts positions first..last of a 1-based table by neighbour exchanges. Each
// pass compares every position with the next one and exchanges them only when
// the first is strictly greater, so equal keys keep their order; the next pass
// stops before the place of the previous pass's last exchange, and the sort
// ends after a pass without exchanges.
//
// greater(i) tells whether position i must move behind position i + 1;
// exchange(i) exchanges positions i and i + 1.
template <typename Greater, typename Exchange>
void exchange_sort(int first, int last, Greater greater, Exchange exchange) {
    int bound = last;
    while (bound > first) {
        const int limit = bound - 1;
        bound = 0;
        for (int i = first; i <= limit; ++i) {
            if (greater(i)) {
                exchange(i);
                bound = i;
            }
        }
    }
}

}  // namespace mantivo
