#include "eval/king_shelter.h"

#include <cstring>

#include "board/tables.h"

KingShelterRow king_shelter[8];

namespace {

// Shelter files by king file: toward the edge, the king's own, toward the centre.
constexpr int SHELTER_FILES[8][3] = {
    {0, 1, 2}, {0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {5, 4, 3}, {6, 5, 4}, {7, 6, 5}, {7, 6, 5},
};

constexpr uint8_t SHELTER[3][8] = {
    {30, 0, 5, 15, 20, 25, 25, 25},
    {55, 0, 15, 40, 50, 55, 55, 55},
    {30, 0, 10, 20, 25, 30, 30, 30},
};

constexpr uint8_t STORM[3][8] = {
    {5, 0, 35, 15, 5, 0, 0, 0},
    {10, 0, 50, 20, 10, 0, 0, 0},
    {10, 0, 50, 20, 10, 0, 0, 0},
};

// By the king's distance from the nearer edge file (a/h, b/g, c/f, d/e).
constexpr uint8_t DIAGONAL[4][8] = {
    {10, 0, 2, 4, 6, 8, 10, 10},
    {8, 0, 2, 4, 6, 7, 8, 8},
    {6, 0, 2, 3, 4, 5, 6, 6},
    {4, 0, 1, 2, 3, 4, 4, 4},
};

// A king with all shelter pawns on their home squares is still given a
// small penalty, so that a shelter never looks perfect.
constexpr uint8_t EMPTY_SHELTER_SUM = 0;
constexpr uint8_t EMPTY_SHELTER_VALUE = 10;

}  // namespace

void init_king_shelter() {
    for (int king_file = 0; king_file < 8; ++king_file) {
        KingShelterRow& row = king_shelter[king_file];
        for (int i = 0; i < 3; ++i) row.files[i] = FILE_A << SHELTER_FILES[king_file][i];
        std::memcpy(row.shelter, SHELTER, sizeof row.shelter);
        std::memcpy(row.storm, STORM, sizeof row.storm);
        const int edge_distance = king_file < 4 ? king_file : 7 - king_file;
        std::memcpy(row.diagonal, DIAGONAL[edge_distance], sizeof row.diagonal);
        row.empty_shelter_sum = EMPTY_SHELTER_SUM;
        row.empty_shelter_value = EMPTY_SHELTER_VALUE;
    }
}
