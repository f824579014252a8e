#pragma once

#include "platform/engine/Component.h"

namespace match {

struct Match_Settings;

// Button targets of the match and menu screens that each send fixed events to the first
// analytics service: three play-again buttons per board size (on the win, loss and draw
// panels) and the two board buttons of the size (against the computer, two players).
class analitycs : public engine::Component {
public:
    enum class Result { Win, Lose, Draw };

    void PlayAgain3x3win() { play_again(3, Result::Win); }
    void PlayAgain3x3lose() { play_again(3, Result::Lose); }
    void PlayAgain3x3draw() { play_again(3, Result::Draw); }
    void PlayBoardAi3x3() { play_board(3, true); }
    void PlayBoardPVP3x3() { play_board(3, false); }

    void PlayAgain6x6win() { play_again(6, Result::Win); }
    void PlayAgain6x6lose() { play_again(6, Result::Lose); }
    void PlayAgain6x6draw() { play_again(6, Result::Draw); }
    void PlayBoardAi6x6() { play_board(6, true); }
    void PlayBoardPVP6x6() { play_board(6, false); }

    void PlayAgain9x9win() { play_again(9, Result::Win); }
    void PlayAgain9x9lose() { play_again(9, Result::Lose); }
    void PlayAgain9x9draw() { play_again(9, Result::Draw); }
    void PlayBoardAi9x9() { play_board(9, true); }
    void PlayBoardPVP9x9() { play_board(9, false); }

    void PlayAgain11x11win() { play_again(11, Result::Win); }
    void PlayAgain11x11lose() { play_again(11, Result::Lose); }
    void PlayAgain11x11draw() { play_again(11, Result::Draw); }
    void PlayBoardAi11x11() { play_board(11, true); }
    void PlayBoardPVP11x11() { play_board(11, false); }

    // The events as the game sends them: the end card's way on (play again, or next level
    // after a win) for the match being played (boards of 3, 6, 9 or 11; a custom size has no
    // events), and the menu's board buttons.
    static void PlayAgain(const Match_Settings& match, Result result);
    static void PlayBoard(int size, bool against_computer);

private:
    // Against the computer: the size's total, then win or lose (a draw counts as a loss);
    // between two players every result sends the same two events. The buttons above read the
    // process-wide GameConstants::aiMode.
    static void play_again(int size, bool against_computer, Result result);
    void play_again(int size, Result result);
    static void play_board(int size, bool against_computer);
};

} // namespace match
