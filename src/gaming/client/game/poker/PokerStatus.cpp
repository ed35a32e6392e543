// The table's status messages: one call runs the prologue, the event stage (one
// handler per event kind, chosen from a table) and the table-state stage (one
// handler per argument, run in the fixed order in which the movie expects their
// commands).
#include <QDir>
#include <algorithm>
#include <map>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/game/poker/PokerCardMessages.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/game/poker/PokerTournamentMessages.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

using namespace pokerargs;
using TM = PokerTableMessages;
using CM = PokerCardMessages;
using SM = PokerSetupMessages;
using TO = PokerTournamentMessages;
using P = PokerFlashPanel;

// The handlers of both stages; a friend of the panel, so that each handler
// stays a small function of its own.
struct PokerStatus {
    // What an event handler reads: the message, its EVENT argument and the flags
    // it sets.
    struct Event {
        // The message, the EVENT argument and the flags are held by reference, so this context is
        // valid only while statusEvent runs its one handler. A handler that needs any of them
        // later has to copy them.
        const Message& m;
        const Argument& e;
        // These are the flags of the one message in hand, shared with the table-state stage. What
        // a handler sets here, such as roundEnd or handEnded, leads to no command until a later
        // table step reads it.
        P::Flags& flags;
        // For JOIN_GAME and UPDATE_PLAYER the text "-1", like an empty value, means that no seat
        // is taken and the player only watches.
        Text seat;      // value2
        bool own;       // the own seat
        bool response;  // the answer to the player's own request
        Text accolade;  // ACCOLADE.value2
        // A copy of the panel's handHistory pointer, taken before the handler starts; it is null
        // while no hand is recorded. A handler that closes or opens a record has to bring this
        // copy up to date itself, as updatePlayer does.
        std::shared_ptr<PokerGameHistory> record;
    };
    // What a table-state handler reads, and the flags of this stage.
    struct Table {
        // Like Event, this context borrows the message and the flags, and it lives for one run
        // through tableSteps(). The fields with default values below carry results from one step
        // to later ones, so the order of the steps matters to them.
        const Message& m;
        P::Flags& flags;
        std::optional<F> function;
        const Argument* current;  // CURRENT_STATE
        // Empty when the message has no CURRENT_STATE. An empty code compares unequal to each
        // named state, so a step that tests with != has to check current as well.
        std::optional<C> stateCode;
        // Read after the event stage has ended, so a record that updatePlayer closed or opened is
        // already taken into account here.
        std::shared_ptr<PokerGameHistory> record;
        // Set by turn and read by currentPlayer many steps later, because the cards and winners of
        // the same message go to the movie before the next player's turn does.
        bool newTurn = false;
        // Worked out by finances from the shared flags and read by the roundFinished step.
        bool roundFinished = false;
        // Set when waitingListPlace has told the place in this message; counts then leaves out its
        // own update of the same line.
        bool waitingListShown = false;
        // Set early by tournamentFinished, while the command that tells the movie goes out near
        // the end, after the winners and the end of the hand.
        bool tournamentOver = false;
        // Set by buyInOffer when a held seat is waiting for the player; statusTable looks at it
        // after each step.
        bool stop = false;  // the rest of the stage does not run
    };
    using EventHandler = void (*)(P&, Event&);
    using TableHandler = void (*)(P&, Table&);

    // One handler for each event code. An event whose code is not in the map is logged by
    // statusEvent, and the table-state stage still runs for that message.
    static const std::map<C, EventHandler>& eventHandlers();
    static const std::vector<TableHandler>& tableSteps();

    // The result can be null, so callers test it before use. waitingListPlace also casts it to
    // LobbyPanelQueries to ask whether the player is waiting.
    static std::shared_ptr<LobbyGameActions> lobbyActions(P& p) {
        return GameProcessor::lobbyActionsOf(p.client);
    }
    static void refreshUser(P& p) {
        if (p.client && p.client->getAuthProcessor()) p.client->getAuthProcessor()->getUserFromAuthServer();
    }
    // Copies the state under namesLock and lets go of the lock before the caller goes on. The
    // value is that of the last turn the panel accepted, not that of the message in hand.
    static std::optional<C> lastState(P& p) {
        std::lock_guard g(p.namesLock);
        return p.currentStateCode;
    }
    static bool waitingForPlayers(const Message& m) {
        return has(arg(m, N::CURRENT_STATE), 1, C::WAITING_FOR_PLAYERS);
    }

    // ---- Seat events

    static void joinGame(P& p, Event& c) {
        // Serves three cases: the player's own seat, the player only watching, and another player
        // sitting down. The response flag tells the player's own request from someone else's, and
        // the seat tells sitting from watching.
        const Argument& e = c.e;
        const bool seated = c.seat && *c.seat != "-1";
        if (c.response) {
            // Starts the settling time again: checkSlowComputer ignores slow probes until more
            // than 20000 ms have passed since this moment.
            p.lastTimeUpdated = p.now();
            // Only the player's own seat was bought in: watching buys nothing, and another
            // player's seat is no line of the player's cashier.
            if (p.isTournament() && seated) p.setBuyInForTournament(c.m);
            if (arg(c.m, N::GAME_NAME)) p.sendStateInit(c.m, false);
            // The table-state stage reads this flag: dealer passes it on with the dealer's seat,
            // and tournamentStarting announces the start only to someone who has just joined.
            c.flags.joined = true;
        }
        if (seated) {
            // Comes after setBuyInForTournament above, so a buy-in which that call stores is
            // already there when the cashier's line is filled.
            if (c.response && p.isTournament() && p.tournamentBuyIn)
                p.setCashierBalanceForTournament(p.tournamentBuyIn);
            const bool reserve = e.getCode7() == C::RESERVE;
            const Text nick = e.getValue3();
            p.queue(SM::getPlayerSitsMsg(v(nick), v(e.getValue4()), v(c.seat), false, c.response, false,
                                         v(c.accolade), v(P::movieText(e.getValue6())), reserve,
                                         p.playerMarks()));
            p.setPlayer(c.seat, e.getValue3(), e.getValue4());
            if (c.response) {
                // Remembered until the player's own DEPOSIT arrives; deposit then asks the server
                // to set the status to RETURNED and clears the mark.
                p.playerJoinedAsReserve = reserve;
                {
                    // The lock covers only this assignment and is released before the calls below.
                    // The seat has to be set first, because the cashier's line follows a balance
                    // only for the own seat.
                    std::lock_guard g(p.namesLock);
                    p.playerSeat = c.seat;
                }
                p.updateCashierBalance(c.seat, e.getValue4());
                refreshUser(p);
                p.tellLobbyPlaying(c.m);
                p.refreshMyGames();
            } else {
                // Notes are queued only for other players, and only after the movie has been told
                // that the player sits.
                p.queuePlayerNotes(nick);
            }
            p.sendGetAccoladesMsg();
        }
        // Outside the seat test, because someone who only watches also needs the details of the
        // players at the table.
        if (c.response) {
            const auto details = FlashPanel::getArguments(c.m, N::PLAYER_DETAILS);
            p.updatePlayerDetails(details);
            p.updateChatPanelPlayerDetails(details);
        }
        // This assigns the flag instead of only raising it, so the event alone decides; the
        // morePlayers step near the end of the table stage sends the command.
        c.flags.morePlayers = e.getCode5() == C::MORE_PLAYERS_REQUIRED;
    }

    static void transferIn(P& p, Event& c) {
        const Argument& e = c.e;
        // The player's own arrival is told by the new table's snapshot.
        const auto nick = p.client ? p.client->getNickName() : std::nullopt;
        // With no known nickname nothing is skipped. Otherwise the comparison is exact: if the
        // player is "ann", an event for "ann" ends here and one for "bob" goes on to be shown.
        if (nick && e.getValue3() == nick) return;
        p.queue(SM::getPlayerSitsMsg(v(e.getValue3()), v(e.getValue4()), v(c.seat), false, false, true,
                                     v(c.accolade), v(P::movieText(e.getValue6())), false, p.playerMarks()));
        p.setPlayer(c.seat, e.getValue3(), e.getValue4());
        // A transfer event is not asked for a code of its own here; the need for more players is
        // read from the table's state instead, unlike in joinGame.
        c.flags.morePlayers = waitingForPlayers(c.m);
        p.queuePlayerNotes(e.getValue3());
    }

    static void transferOut(P& p, Event& c) {
        // The second argument marks a transfer; leaveGame sends the same command with false there.
        // A transfer also writes no fold into the hand record.
        p.queue(TM::getGamePlayerQuitsMsg(v(c.seat), true, false));
        p.removePlayer(c.seat);
        c.flags.morePlayers = waitingForPlayers(c.m);
    }

    static void sittingOut(P& p, Event& c) {
        p.queue(TM::getGamePlayerSittingOutMsg(v(c.seat), false));
        // In a tournament, sitting out neither ends nor cancels a hand by itself, so the rules for
        // that and the entry in the record are left out.
        if (p.isTournament()) return;
        p.handEndingRules(c.m, c.e, c.flags);
        // Only a player whose event carries TRUE as its fifth code is noted in the record; the
        // movie is told in either case.
        if (c.record && c.e.getCode5() == C::TRUE) c.record->sitOut(c.seat);
    }

    static void returned(P& p, Event& c) {
        const Argument& e = c.e;
        p.queue(TM::getGamePlayerReturnsMsg(v(c.seat), v(e.getValue3())));
        if (!p.isTournament()) {
            // Queued at once and not through the morePlayers flag, so this command comes before
            // those of the table-state stage.
            if (e.getCode4() == C::MORE_PLAYERS_REQUIRED) p.queue(TM::getMorePlayersNeededMsg());
            if (c.record) c.record->sitIn(c.seat);
        }
        // Both codes have to be present as labels before values 5 and 6 are taken as the cards and
        // their description.
        if (e.getCode5() == C::CARDS && e.getCode6() == C::HAND_DESCRIPTION)
            p.queue(CM::getHandDescriptionMsg(v(e.getValue5()), v(e.getValue6()), false,
                                              e.getCode7() == C::TRUE));
    }

    static void reserve(P& p, Event& c) {
        p.queue(TM::getGameSeatReservedMsg(v(c.seat)));
        // The seat is shown as reserved for whoever holds it, but only the player who asked for it
        // gets the buy-in box.
        if (!c.response) return;
        // The seat the player asked for is held for him while he buys in.
        p.reservedSeat = c.seat;
        // While this is set, tableFull leaves the waiting-list display alone. It is cleared by an
        // UNRESERVE for the same seat, and buyInOffer can set it too.
        p.reserved = true;
        p.queue(TM::getDisplayBuyInMsg(v(c.seat)));
    }

    static void unreserve(P& p, Event& c) {
        // A seat still listed as reserved is reserved for someone else: it stays
        // so.
        if (std::ranges::any_of(FlashPanel::getArguments(c.m, N::SEAT_RESERVED),
                                [&](const Argument& r) { return r.getValue1() == c.seat; }))
            c.flags.stillReserved = c.seat;
        else
            p.queue(TM::getGameSeatUnreservedMsg(v(c.seat)));
        // Runs in both cases above: even when the seat stays reserved for someone else, the
        // player's own hold on it is over. An UNRESERVE for another seat leaves the hold as it is.
        if (p.reserved && p.reservedSeat == c.seat) {
            p.reserved = false;
            p.reservedSeat.reset();
        }
    }

    static void deposit(P& p, Event& c) {
        // The new balance is shown for any player's seat; the steps after the own-seat test
        // concern only the player himself.
        p.queue(TM::getUpdateBalanceMsg(v(c.e.getValue3()), v(c.seat)));
        if (!c.own) return;
        p.updateCashierBalance(c.seat, c.e.getValue3());
        refreshUser(p);
        // A player who sat down as a reserve becomes active once his money has arrived. Clearing
        // the mark makes this happen for the first deposit only, so a later one does not send
        // RETURNED again.
        if (p.playerJoinedAsReserve) {
            p.sendChangeStatusMsg(C::RETURNED);
            p.playerJoinedAsReserve = false;
        }
    }

    static void rebuyOrAddon(P& p, Event& c) {
        const Argument& e = c.e;
        // REBUY and ADDON share this handler. Without TRUE as the fourth code nothing is shown,
        // and neither the balance nor the user data is touched.
        if (e.getCode4() != C::TRUE) return;
        p.queue(e.getCode1() == C::REBUY ? TO::getGamePlayerRebuyMsg(v(c.seat), v(e.getValue3()))
                                         : TO::getGamePlayerAddonMsg(v(c.seat), v(e.getValue3())));
        p.queue(TM::getUpdateBalanceMsg(v(e.getValue3()), v(c.seat)));
        refreshUser(p);
    }

    // ---- The player's own snapshot

    static void updatePlayer(P& p, Event& c) {
        const Message& m = c.m;
        // A snapshot makes the movie draw the whole table again, so the settling time used by
        // checkSlowComputer starts over.
        p.lastTimeUpdated = p.now();
        if (p.isTournament()) p.setBuyInForTournament(m);
        // Has to come before playerSeat is replaced below, because the record needs the seat held
        // up to now; reconnected() further down gets the seat from the snapshot.
        if (c.record) c.record->disconnected(p.getPlayerSeat());
        p.sendStateInit(m, p.stateInitSent);
        if (c.seat && *c.seat != "-1") {
            if (c.record) {
                const Text hand = val(arg(m, N::GAME_ID), 1);
                const bool inProgress = P::isGameInProgress(code(arg(m, N::CURRENT_STATE), 1));
                Text name;
                {
                    std::lock_guard g(p.namesLock);
                    name = p.isTournament() ? p.tournamentName : p.gameName;
                }
                // The open record is kept only if the snapshot shows the same game, hand and name
                // and the hand is still running. With a record for hand 12, a snapshot of hand 13
                // closes it, and so does a snapshot of hand 12 whose state is not in progress.
                if (!c.record->isHistoryForId(p.gameIdentifier(), hand, name) || !inProgress) {
                    p.closeHandRecord();
                    // closeHandRecord works on the panel's own pointer, while this context still
                    // holds a copy. Without the reset the lines below would go on writing to the
                    // closed record.
                    c.record.reset();
                    // Only a tournament opens a new record in the middle of a hand, and only if
                    // the snapshot names the hand. At other tables the record stays empty until
                    // the next START_GAME.
                    if (hand && p.isTournament() && inProgress) {
                        p.openHandRecord(m);
                        // The context's copy does not follow the panel's pointer, so the new
                        // record has to be fetched for the calls below.
                        c.record = p.handHistory;
                    }
                }
            }
            // The list is built afresh from the snapshot; without clearing it, players who left in
            // the meantime would stay in it.
            p.players.clear();
            p.tellLobbyPlaying(m);
            p.refreshMyGames();
            if (p.isTournament() && p.tournamentBuyIn) p.setCashierBalanceForTournament(p.tournamentBuyIn);
            Text nick, balance;
            for (const Argument& details : FlashPanel::getArguments(m, N::PLAYER_DETAILS)) {
                p.setPlayer(details.getValue1(), details.getValue2(), details.getValue3());
                // The UPDATE_PLAYER event gives only the seat, so name and balance are taken from
                // the PLAYER_DETAILS row with that seat. If no row matches, both stay empty and
                // the log line below is written instead of seating the player.
                if (details.getValue1() == c.seat) {
                    nick = details.getValue2();
                    balance = details.getValue3();
                }
            }
            {
                std::lock_guard g(p.namesLock);
                p.playerSeat = c.seat;
            }
            // Tested again because the block above may have dropped or replaced the record. The
            // players are passed on only here, after the loop has filled the list.
            if (c.record) {
                if (const auto state = code(arg(m, N::CURRENT_STATE), 1))
                    c.record->setCurrentRound(std::string(getValue(*state)));
                c.record->reconnected(c.seat);
                c.record->setPlayers(p.players);
            }
            if (nick && balance) {
                p.queue(SM::getPlayerSitsMsg(v(nick), v(balance), v(c.seat), true, true, false, v(c.accolade),
                                             v(P::movieText(c.e.getValue6())), false, p.playerMarks()));
                p.setPlayer(c.seat, nick, balance);
                p.updateCashierBalance(c.seat, balance);
            } else {
                LogMgr::writeToLog("Unable to find name and balance for updating player");
            }
        }
        // From here on the steps also run for someone who only watches, so a snapshot without a
        // seat still brings the details up to date.
        p.sendGetAccoladesMsg();
        const auto details = FlashPanel::getArguments(m, N::PLAYER_DETAILS);
        p.updatePlayerDetails(details);
        p.updateChatPanelPlayerDetails(details);
        c.flags.joined = true;
        c.flags.morePlayers = waitingForPlayers(m);
    }

    // Another player left (the own leave ends the message before this stage).
    static void leaveGame(P& p, Event& c) {
        // This only sets flags and clears the current position. The record is closed later by the
        // handEnded step, so the fold below still gets into it even if this leave ends the hand.
        p.handEndingRules(c.m, c.e, c.flags);
        const bool inHand = c.e.getCode5() == C::TRUE;
        p.queue(TM::getGamePlayerQuitsMsg(v(c.seat), false, inHand));
        p.removePlayer(c.seat);
        // A player who leaves during a hand is recorded as folding, without cards; one who was not
        // in the hand leaves no entry.
        if (c.record && inHand) c.record->fold(c.seat, std::nullopt);
    }

    // ---- Forced bets and betting. Each bet changes the player's money at the
    // table: the cashier's line follows it (for the own seat only).

    static void ante(P& p, Event& c) {
        const Argument& e = c.e;
        // Asks the finances step to send bet and pot even when the turn has not changed. The other
        // bets do not ask for this and rely on turn to set the flag.
        c.flags.finances = true;
        p.queue(TM::getGamePlayerAnteMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5())));
        // In this group of handlers value 3 is the balance after the bet, which goes to the
        // cashier's line, and value 4 is the amount, which goes into the record.
        if (c.record) c.record->ante(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void bringIn(P& p, Event& c) {
        const Argument& e = c.e;
        p.queue(TM::getGamePlayerBringInMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5())));
        if (c.record) c.record->bringIn(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void smallBlind(P& p, Event& c) {
        const Argument& e = c.e;
        p.queue(TM::getGameSmallBlindMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5())));
        if (c.record) c.record->smallBlind(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void bigBlind(P& p, Event& c) {
        const Argument& e = c.e;
        p.queue(TM::getGameBigBlindMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5())));
        if (c.record) c.record->bigBlind(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void initialOrReturnBlind(P& p, Event& c) {
        const Argument& e = c.e;
        // The same handler serves INITIAL_BLIND and RETURN_BLIND; the event's own code picks the
        // message and the record entry.
        const bool initial = e.getCode1() == C::INITIAL_BLIND;
        // TRUE means that the blind was posted. Otherwise only the refusal is shown, and neither
        // the record nor the cashier's line changes, as no money moved.
        if (e.getCode6() == C::TRUE) {
            p.queue(initial ? TM::getGameInitialBlindMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()),
                                                         v(e.getValue5()))
                            : TM::getGameReturnBlindMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()),
                                                        v(e.getValue5())));
            if (c.record)
                initial ? c.record->initialBlind(c.seat, e.getValue4())
                        : c.record->returnBlind(c.seat, e.getValue4());
            p.updateCashierBalance(c.seat, e.getValue3());
        } else {
            p.queue(TM::getGameRefuseBlindMsg(v(c.seat)));
        }
        // A blind event can call the hand off. The three flags make the table stage finish the
        // round, announce the cancellation and close the record, in that order.
        if (!p.isTournament() && e.getCode7() == C::GAME_CANCELLED) {
            p.currentPlayerPosition.reset();
            c.flags.handEnded = c.flags.cancelled = c.flags.roundEnd = true;
        }
    }

    static void jackpotBet(P& p, Event& c) {
        p.queue(TO::getJackpotBetUpdateMsg(v(c.seat), v(c.e.getValue1()), v(c.e.getValue3())));
        p.updateCashierBalance(c.seat, c.e.getValue3());
    }

    static void check(P& p, Event& c) {
        p.queue(TM::getGamePlayerChecksMsg(v(c.seat)));
        // The player's check can come together with his sitting out. The second argument is true
        // here and in draw, but false in fold and sittingOut.
        if (c.own && c.e.getCode3() == C::SITTINGOUT)
            p.queue(TM::getGamePlayerSittingOutMsg(v(c.seat), true));
        if (c.record) c.record->check(c.seat);
    }

    static void bet(P& p, Event& c) {
        const Argument& e = c.e;
        // The bet command takes value 4 before value 3, while the call command below takes them
        // the other way round. Keep the order of each when one is copied from the other.
        p.queue(TM::getGamePlayerBetsMsg(v(c.seat), v(e.getValue4()), v(e.getValue3()), v(e.getValue5())));
        if (c.record) c.record->bet(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void call(P& p, Event& c) {
        const Argument& e = c.e;
        p.queue(TM::getGamePlayerCallsMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5())));
        if (c.record) c.record->call(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void raise(P& p, Event& c) {
        const Argument& e = c.e;
        // The movie gets value 1 where the call command gets value 3, while the record still takes
        // value 4.
        p.queue(TM::getGamePlayerRaisesMsg(v(c.seat), v(e.getValue1()), v(e.getValue3()), v(e.getValue5())));
        if (c.record) c.record->raise(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void complete(P& p, Event& c) {
        const Argument& e = c.e;
        p.queue(
            TM::getGamePlayerCompletesMsg(v(c.seat), v(e.getValue1()), v(e.getValue3()), v(e.getValue5())));
        // Unlike in raise, the record takes value 1 here, the same value that the movie is given.
        if (c.record) c.record->complete(c.seat, e.getValue1());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void allIn(P& p, Event& c) {
        const Argument& e = c.e;
        // The last argument marks a player who is all in because he lost his connection; this is
        // told only outside tournaments.
        p.queue(TM::getGamePlayerAllInMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5()),
                                          e.getCode6() == C::DISCONNECTED && !p.isTournament()));
        if (c.record) c.record->allIn(c.seat, e.getValue4());
        p.updateCashierBalance(c.seat, e.getValue3());
    }

    static void fold(P& p, Event& c) {
        p.queue(TM::getGamePlayerFoldsMsg(v(c.seat), v(c.e.getValue4())));
        if (c.own && c.e.getCode3() == C::SITTINGOUT)
            p.queue(TM::getGamePlayerSittingOutMsg(v(c.seat), false));
        if (c.record) c.record->fold(c.seat, c.e.getValue4());
        // When this fold ends the hand, only flags are set here. The fold is already in the record
        // by then, and the handEnded step closes it after the winners have been added.
        if (has(arg(c.m, N::CURRENT_STATE), 1, C::END_OF_GAME)) {
            p.currentPlayerPosition.reset();
            c.flags.handEnded = c.flags.roundEnd = true;
        }
    }

    // ---- Cards

    static void draw(P& p, Event& c) {
        const Argument& e = c.e;
        // Only the player's own draw can carry the news that he sits out; for another seat the
        // code is ignored.
        const bool away = e.getCode7() == C::SITTINGOUT && c.own;
        p.queue(CM::getGamePlayerDrawsMsg(v(c.seat), v(e.getValue3()), v(e.getValue4()), v(e.getValue5()),
                                          e.getCode6() == C::TRUE, away));
        if (away) p.queue(TM::getGamePlayerSittingOutMsg(v(c.seat), true));
        if (c.record) {
            c.record->draw(c.seat, e.getValue3());
            // The number drawn is recorded for each player, but the cards themselves only for the
            // own seat. The opponents' cards are recorded by the playerCards step.
            if (c.own)
                c.record->addCards(c.seat, "DRAW_DRAWN_CARDS", e.getValue4(),
                                   CM::buildHandDescription(v(e.getValue5())));
        }
        // New cards in the event finish the betting round, so the roundFinished step sends its
        // command.
        if (e.getValue4()) c.flags.roundEnd = true;
    }

    static void showCards(P& p, Event& c) {
        p.queue(CM::getGamePlayerShowCardsMsg(v(c.seat), v(c.e.getValue3())));
        if (!c.record) return;
        c.record->show(c.seat);
        c.record->addCards(c.seat, "SHOWN", c.e.getValue3());
    }

    static void muckCards(P& p, Event& c) {
        p.queue(CM::getPlayerMucksMsg(v(c.seat)));
        if (!c.record) return;
        c.record->muck(c.seat);
        // Mucked cards are recorded only when the server sends them; the muck itself is recorded
        // either way.
        if (c.e.getValue3()) c.record->addCards(c.seat, "MUCKED", c.e.getValue3());
    }

    static void rabbitHunt(P& p, Event& c) {
        // The board comes from the message and not from the event. It is recorded here because the
        // handler clears the community flag at its end, which keeps the communityCards step from
        // recording or showing it again.
        const Argument* board = arg(c.m, N::COMMUNITY_CARDS);
        p.queue(
            CM::getGamePlayerRabbitMsg(v(c.seat), v(c.e.getValue3()), v(val(board, 1)), v(val(board, 2))));
        if (c.record) {
            c.record->rabbitHunt(c.seat, c.e.getValue3());
            c.record->addCards(std::nullopt, "COMMUNITY", val(board, 1),
                               CM::buildHandDescription(v(val(board, 2))));
            c.record->addCards(c.seat, "SHOWN", c.e.getValue3());
        }
        // The hunted cards end no round and are no new board.
        c.flags.roundEnd = c.flags.community = false;
    }

    // ---- Table-state steps, in the order the movie takes their commands

    static void blindsOwing(P& p, Table& t) {
        if (const Argument* a = arg(t.m, N::BLINDS_OWING))
            p.queue(TM::getPlayerOwesBlindMsg(a->getCode1() == C::TRUE));
    }

    static void prizePool(P& p, Table& t) {
        if (const Argument* a = arg(t.m, N::PRIZE_POOL))
            p.queue(TO::getUpdatePrizeListMsg(v(val(a, 1)), v(val(a, 2))));
    }

    static void endOfGameState(P& p, Table& t) {
        // END_OF_GAME clears whose turn it is and has the record closed later. END_OF_FOLDED_GAME
        // only finishes the round and leaves the record open.
        if (t.stateCode == C::END_OF_GAME) {
            p.currentPlayerPosition.reset();
            t.flags.handEnded = true;
        } else if (t.stateCode == C::END_OF_FOLDED_GAME) {
            t.flags.roundEnd = true;
        }
    }

    static void tournamentFinished(P& p, Table& t) {
        if (!has(arg(t.m, N::TOURNAMENT_FINISHED), 1, C::TRUE)) return;
        t.tournamentOver = true;
        // The lobby is told only if both numbers are known, that is above zero. The movie's
        // command depends on tournamentOver alone and goes out either way.
        if (p.tournamentId > 0 && p.tournamentGameNumber > 0)
            if (auto lobby = lobbyActions(p)) {
                lobby->endTournament(p.tournamentId, p.tournamentGameNumber);
                lobby->refreshMyGames();
            }
    }

    static void level(P& p, Table& t) {
        const Argument* level = arg(t.m, N::LEVEL);
        if (!level) return;
        // Value 2 is a list whose third and fifth items are passed on if present. For "a|b|c" the
        // third is "c" and the fifth is empty; a list with fewer than two items sends nothing.
        auto items = split(level->getValue2(), "|");
        if (items.size() < 2) return;
        // At most one of the two is set and the other stays at -1. NEXT_LEVEL_START_HANDS with
        // "12" gives 12 hands and a time of -1; the defaults 10 and 900 are used when the value is
        // not a number.
        int hands = -1, time = -1;
        if (level->getCode4() == C::NEXT_LEVEL_START_HANDS) hands = parseIntOr(level->getValue4(), 10);
        if (level->getCode4() == C::NEXT_LEVEL_START_TIME) time = parseIntOr(level->getValue4(), 900);
        p.queue(TO::getUpdateLevelMsg(p.state, v(level->getValue1()), v(level->getValue3()), hands, time,
                                      items.size() > 2 ? v(items[2]) : std::nullopt,
                                      items.size() > 4 ? v(items[4]) : std::nullopt));
    }

    static void chatAllowed(P& p, Table& t) {
        const Argument* chat = arg(t.m, N::CHAT_ALLOWED);
        if (!chat) return;
        const bool allowed = chat->getCode1() == C::TRUE;
        // The order depends on the direction: the panel's switch is turned on before the command
        // is queued, but turned off only after it. The chat box below then takes the panel's
        // resulting state.
        if (allowed) p.setChatAllowed(true);
        p.queue(TM::getChatAllowedMsg(allowed));
        if (!allowed) p.setChatAllowed(false);
        // The large chat's box takes the switch too: its input follows it.
        if (auto w = std::dynamic_pointer_cast<Window>(p.lockWindow()))
            if (auto box = w->getChatWindow()) box->setChatAllowed(p.instanceID, p.isChatAllowed());
    }

    static void adminWatching(P& p, Table& t) {
        if (const Argument* admin = arg(t.m, N::ADMIN_WATCHING))
            p.queue(TM::getAdminWatchingMsg(admin->getCode1() == C::TRUE));
    }

    static void tournamentStarting(P& p, Table& t) {
        // Someone who joins after the start has missed the countdown, so it is sent as already run
        // out, with "0". The test of current is needed because an empty state also differs from
        // WAITING_FOR_PLAYERS.
        if (t.flags.joined && t.current && t.stateCode != C::WAITING_FOR_PLAYERS && p.isTournament())
            p.queue(TO::getTournamentStartingMsg(std::string_view("0")));
    }

    // A hand is being played (not waiting for players or a start).
    static bool handState(const Table& t) {
        // Without the test of current, a message with no state would pass the three comparisons
        // and count as a hand being played.
        return t.current && t.stateCode != C::WAITING_FOR_PLAYERS && t.stateCode != C::GAME_STARTING &&
               t.stateCode != C::WAITING_FOR_TOURNAMENT_START;
    }

    static void newGame(P& p, Table& t) {
        if (const Argument* game = arg(t.m, N::GAME_ID); game && handState(t))
            p.queue(TM::getNewGameMsg(v(val(game, 1)), v(val(game, 2)), v(val(game, 3)), v(val(game, 4))));
    }

    static void highCard(P& p, Table& t) {
        if (auto high = FlashPanel::getArguments(t.m, N::PLAYER_HIGH_CARD); !high.empty())
            p.queue(CM::getHighCardMsg(high));
    }

    static void dealer(P& p, Table& t) {
        const Argument* dealer = arg(t.m, N::DEALER);
        // Before a hand is played no dealer is shown or recorded, even if the message names one.
        if (!dealer || !handState(t)) return;
        p.queue(TM::getUpdateDealerMsg(v(val(dealer, 1)), t.flags.joined));
        if (t.record) t.record->setDealer(val(dealer, 1));
    }

    static void deadSmallBlind(P& p, Table& t) {
        if (const Argument* dead = arg(t.m, N::DEAD_SMALL_BLIND))
            p.queue(TM::getDeadSmallBlindMsg(v(val(dead, 1))));
    }

    static void allBlinds(P& p, Table& t) {
        if (const Argument* blinds = arg(t.m, N::ALL_BLINDS)) p.processAllBlinds(t.m, *blinds);
    }

    static void mainPot(P& p, Table& t) {
        const Argument* mainPot = arg(t.m, N::MAIN_POT);
        if (!mainPot) return;
        // The order is fixed: main pot, then the side pots as they stand in the message, then the
        // current pot. A main pot of 100, sides of 40 and 20 and a current pot of 12 give 100, 40,
        // 20, 12. Without a MAIN_POT nothing is sent.
        std::vector<Text> pots{mainPot->getValue1()};
        for (const Argument& side : FlashPanel::getArguments(t.m, N::SIDE_POT))
            pots.push_back(side.getValue1());
        if (const Argument* pot = arg(t.m, N::CURRENT_POT)) pots.push_back(pot->getValue1());
        p.queue(TM::getCurrentPotUpdateMsg(pots));
    }

    static void turn(P& p, Table& t) {
        const Argument* cp = arg(t.m, N::CURRENT_PLAYER);
        // If processCurrentPlayer turns the message down, neither the position nor the stored
        // state changes, so the next message is still compared with the last accepted turn.
        if (!t.current || !cp || !p.processCurrentPlayer(t.m)) return;
        // Has to be read before currentStateCode is overwritten below; both the test for a new
        // turn and the round in the record compare with it.
        const std::optional<C> last = lastState(p);
        const Argument* e = arg(t.m, N::EVENT);
        // A turn is new if the player or the state has changed. Seat 3 named twice in the same
        // state gives one turn, seat 3 in the next state a second one. A snapshot, or the player's
        // own return when it is his turn, also counts as new, so the movie gets the turn again.
        if (!p.currentPlayerPosition || cp->getValue1() != p.currentPlayerPosition || t.stateCode != last ||
            t.function == F::UPDATE_PLAYER ||
            (t.function == F::CHANGE_STATUS && isResponse(t.m) && code(e, 1) == C::RETURNED &&
             p.isOwnSeat(cp->getValue1()))) {
            t.newTurn = true;
            // The next step, finances, reads this, so bet and pot are sent along with each new
            // turn.
            t.flags.finances = true;
        }
        if (t.stateCode != last && t.record) {
            // The five forced-bet states are recorded as the single round "BLINDS"; other states
            // go in under their own name, and a missing one as "NA". DATA only stands for the
            // missing code, as it is none of the five.
            const C s = t.stateCode.value_or(C::DATA);
            const bool blinds = s == C::SMALL_BLIND || s == C::BIG_BLIND || s == C::INITIAL_BLIND ||
                                s == C::RETURN_BLIND || s == C::ANTES;
            t.record->setCurrentRound(blinds ? std::string("BLINDS")
                                             : std::string(t.stateCode ? getValue(*t.stateCode) : "NA"));
        }
        {
            std::lock_guard g(p.namesLock);
            p.currentStateCode = t.stateCode;
        }
        p.currentPlayerPosition = cp->getValue1();
        // When the turn comes to the player, the movie's delay is probed. A join or a snapshot is
        // left out, since the movie is then busy drawing the table.
        if (t.function != F::JOIN_GAME && t.function != F::UPDATE_PLAYER &&
            p.isOwnSeat(p.currentPlayerPosition))
            p.sendMovieDelayCheckMsg();
    }

    static void finances(P& p, Table& t) {
        const Argument* bet = arg(t.m, N::CURRENT_BET);
        const Argument* pot = arg(t.m, N::CURRENT_POT);
        // Sent only when an ante or a new turn asked for it, and only if the message holds both
        // bet and pot.
        if (bet && pot && t.flags.finances)
            p.queue(TM::getCurrentFinancesMsg(v(val(bet, 1)), v(val(pot, 2)), v(val(pot, 1))));
        // An all-in showdown finishes the round whatever the flags say; otherwise the result of
        // processStatus and the event handler counts. The roundFinished step needs this value, so
        // it has to run later.
        t.roundFinished = arg(t.m, N::ALL_IN_SHOWDOWN) ? true : t.flags.roundEnd;
    }

    static void drawsRemaining(P& p, Table& t) {
        if (auto draws = val(arg(t.m, N::DRAWS_REMAINING), 1)) p.queue(CM::getNumDrawingRoundsMsg(v(draws)));
    }

    static void roundFinished(P& p, Table& t) {
        // Without a RAKE argument the command still goes out, with an empty rake.
        if (t.roundFinished) p.queue(TM::getGameRoundFinishedMsg(v(val(arg(t.m, N::RAKE), 1).value_or(""))));
    }

    static void seatsReserved(P& p, Table& t) {
        // The seat an UNRESERVE event found still reserved is left out, once.
        Text skip = t.flags.stillReserved;
        // If the list names seats 4 and 6 and an UNRESERVE for 4 found it still taken, only 6 is
        // queued, as the movie never heard that 4 was freed. skip is emptied after the first
        // match.
        for (const Argument& seat : FlashPanel::getArguments(t.m, N::SEAT_RESERVED)) {
            if (skip && seat.getValue1() == skip) {
                skip.reset();
                continue;
            }
            p.queue(TM::getGameSeatReservedMsg(v(seat.getValue1())));
        }
    }

    static void waitingListPlace(P& p, Table& t) {
        // A place of "0" or a missing one counts as not waiting and goes on to the second half of
        // this step.
        if (const Argument* wl = arg(t.m, N::WAIT_LIST_POSITION);
            wl && wl->getValue1() && *wl->getValue1() != "0") {
            p.waitingListPosition = wl->getValue1();
            // The first place received adds the player to the list in the movie; each later one
            // only changes the line.
            if (p.onWaitingList) {
                p.queue(TM::getWaitlistUpdateMsg(v(p.waitingListPosition), v(wl->getValue2())));
            } else {
                p.queue(TM::getWaitlistAddMsg(v(p.waitingListPosition), v(wl->getValue2())));
                p.onWaitingList = true;
            }
            t.waitingListShown = true;
            return;
        }
        // A missing place means that the player has left the list only in a join or a snapshot.
        // Ordinary messages leave it out as well, so nothing may be concluded from those.
        if (t.function != F::JOIN_GAME && t.function != F::UPDATE_PLAYER) return;
        // The lobby panel answers both the question and the actions.
        auto actions = lobbyActions(p);
        auto queries = std::dynamic_pointer_cast<LobbyPanelQueries>(actions);
        // Goes on if either the panel or the lobby still believes the player is waiting; both are
        // then brought into line and the movie's display is taken away.
        if (!p.onWaitingList && !(queries && queries->isWaiting(t.m.getInstanceId()))) return;
        p.onWaitingList = false;
        if (actions) {
            actions->leaveWaitingList(t.m.getInstanceId());
            actions->refreshMyGames();
        }
        p.queue(TM::getShowWaitlistMsg(false, false));
    }

    static void tableFull(P& p, Table& t) {
        const Argument* counts = arg(t.m, N::NUMBER_PLAYERS);
        // While a seat is held for the player the offer of the waiting list is left as it is,
        // because he is buying in and not queueing.
        if (!counts || p.reserved) return;
        const bool full = counts->getCode5() == C::MAXIMUM_PLAYERS_REACHED;
        // Commands go out only when the table becomes full or stops being full. A second message
        // saying that it is full finds waitingListDisplayed already set and sends nothing.
        if (full && !p.waitingListDisplayed) {
            p.queue(TM::getShowWaitlistMsg(true, p.onWaitingList));
            p.waitingListDisplayed = true;
        } else if (!full && p.waitingListDisplayed) {
            p.queue(TM::getShowWaitlistMsg(false, false));
            p.waitingListDisplayed = false;
        }
    }

    static void waitlistRefused(P& p, Table& t) {
        if (t.function == F::ADD_TO_WAITLIST && arg(t.m, N::RESULT) &&
            !has(arg(t.m, N::RESULT), 1, C::SUCCESS))
            p.queue(TM::getShowWaitlistMsg(p.waitingListDisplayed, false));
    }

    static void cardsDealt(P& p, Table& t) {
        // Rounds for which getCardsDealtTextForRound has no text are passed over without a
        // command. The board goes along only on SEVENTH_STREET.
        if (!t.current || !t.current->getCode3()) return;
        auto text = CM::getCardsDealtTextForRound(t.current->getCode3());
        if (!text) return;
        const Argument* board = arg(t.m, N::COMMUNITY_CARDS);
        p.queue(CM::getCardsDealtMsg(
            v(text), board && t.current->getCode3() == C::SEVENTH_STREET ? v(val(board, 1)) : std::nullopt));
    }

    static void playerCards(P& p, Table& t) {
        const Argument* dealt = arg(t.m, N::PLAYER_CARDS);
        if (!dealt) return;
        // The argument can carry three separate things: the seats dealt in, the opponents' cards
        // and the player's own hand. Each part has its own test, so any of them may be missing.
        if (dealt->getValue1()) {
            p.queue(CM::getGameDealMsg(p.state, v(dealt->getValue1())));
            if (t.record)
                for (const auto& s : split(dealt->getValue1(), "|"))
                    if (s) t.record->setPlayerDealtIn(*s, true);
        }
        if (dealt->getCode5() && dealt->getValue5() && !dealt->getValue5()->empty()) {
            p.queue(CM::getDealOpponentCardsMsg(v(dealt->getValue5())));
            if (t.record) {
                auto items = split(dealt->getValue5(), "|");
                // The list alternates seat and cards: "2|a,b|5|c" gives seat 2 the cards a,b and
                // seat 5 the card c. The bound i + 1 leaves out a last seat without cards.
                for (size_t i = 0; i + 1 < items.size(); i += 2) {
                    if (!items[i] || !items[i + 1]) continue;
                    std::string joined;
                    for (const auto& card : split(items[i + 1], ",")) {
                        if (!joined.empty()) joined += ",";
                        // An empty card is written as "zz", so the number and the places of the
                        // cards are kept: a, empty, b becomes "a,zz,b".
                        joined += card && !card->empty() ? *card : "zz";
                    }
                    t.record->addCards(items[i], "DRAW_DRAWN_CARDS", joined);
                }
            }
        }
        if (dealt->getCode2() && dealt->getValue2() && !dealt->getValue2()->empty()) {
            // The hand can be recorded only if the panel knows the player's seat; the movie gets
            // it in any case.
            if (t.record && p.getPlayerSeat())
                t.record->addCards(p.getPlayerSeat(), "HOLE", dealt->getValue2(),
                                   CM::buildHandDescription(v(dealt->getValue3())));
            p.queue(CM::getHandDescriptionMsg(v(dealt->getValue2()), v(dealt->getValue3()),
                                              dealt->getCode4() == C::TRUE, dealt->getCode6() == C::TRUE));
        }
    }

    static void allInShowdown(P& p, Table& t) {
        const Argument* showdown = arg(t.m, N::ALL_IN_SHOWDOWN);
        if (!showdown) return;
        auto seats = split(showdown->getValue1(), "|");
        auto hands = split(showdown->getValue2(), "|");
        for (size_t i = 0; i < seats.size(); ++i) {
            // Seats and hands are parallel lists. If the hands run short, the seat is still shown,
            // but without cards, and nothing is read past the end.
            const Text cardsOf = i < hands.size() ? hands[i] : std::nullopt;
            p.queue(CM::getGamePlayerShowCardsMsg(v(seats[i]), v(cardsOf)));
            if (t.record) {
                t.record->show(seats[i]);
                t.record->addCards(seats[i], "SHOWN", cardsOf);
            }
        }
    }

    static void communityCards(P& p, Table& t) {
        // processStatus sets this flag only when the message has COMMUNITY_CARDS and the game is
        // not seven card stud, so the board exists here. A rabbit hunt clears it.
        if (!t.flags.community) return;
        const Argument* board = arg(t.m, N::COMMUNITY_CARDS);
        p.queue(CM::getCommunityHandMsg(v(val(board, 1)), v(val(board, 2)), 0));
        if (t.record)
            t.record->addCards(std::nullopt, "COMMUNITY", val(board, 1),
                               CM::buildHandDescription(v(val(board, 2))));
    }

    static void winPercent(P& p, Table& t) {
        if (const Argument* pct = arg(t.m, N::ALL_IN_WIN_PCT); pct && pct->getValue1() && pct->getValue2())
            p.queue(CM::getGamePlayerShowWinPercentMsg(v(pct->getValue1()), v(pct->getValue2())));
    }

    static void winners(P& p, Table& t) { p.processWinners(t.m); }

    static void jackpotWinners(P& p, Table& t) {
        for (const Argument& jackpot : FlashPanel::getArguments(t.m, N::JACKPOT_WINNINGS)) {
            p.queue(
                TO::getJackpotWonMsg(v(jackpot.getValue1()), v(jackpot.getValue2()), v(jackpot.getValue3())));
            p.updateCashierBalance(jackpot.getValue1(), jackpot.getValue3());
        }
    }

    static void currentPlayer(P& p, Table& t) {
        const Argument* cp = arg(t.m, N::CURRENT_PLAYER);
        // turn decided much earlier in this message whether this is a new turn; a player named
        // again in the same turn gets no second command.
        if (!cp || !t.newTurn) return;
        if (const Argument* actions = arg(t.m, N::ACTIONS)) {
            // Here the first code is a label and the second its value, so both have to match;
            // SHOW_MUCK alone is not enough.
            const bool showMuck = actions->getCode1() == C::SHOW_MUCK && actions->getCode2() == C::TRUE;
            const bool lastFoldShow = actions->getCode6() == C::LAST_FOLD_SHOW_ALLOWED;
            p.queue(TM::getGameCurrentPlayerMsg(
                v(cp->getValue1()), actions->getCode1() ? View(getValue(*actions->getCode1())) : std::nullopt,
                v(cp->getValue2()), v(actions->getValue2()), v(actions->getValue3()), v(actions->getValue4()),
                v(actions->getValue5()), showMuck, lastFoldShow));
        } else {
            // With no ACTIONS the movie still learns whose turn it is, but gets no choices to
            // offer.
            p.queue(TM::getGameCurrentPlayerMsg(v(cp->getValue1()), std::nullopt, v(cp->getValue2()),
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,
                                                false));
        }
    }

    static void jackpotBalance(P& p, Table& t) {
        if (const Argument* jackpot = arg(t.m, N::JACKPOT_BALANCE))
            p.queue(TO::getJackpotBalanceUpdateMsg(v(val(jackpot, 1))));
    }

    static void playersOut(P& p, Table& t) {
        for (const Argument& out : FlashPanel::getArguments(t.m, N::PLAYER_OUT_OF_GAME)) {
            p.queue(TO::getPlayerOutMsg(v(out.getValue1()), v(out.getValue2()), v(out.getValue3())));
            if (out.getValue2()) p.removeCashierBalance();
            if (t.record) t.record->playerOut(out.getValue1());
            // The own seat is given up only after the movie has been told and the record has noted
            // the player as out.
            if (p.isOwnSeat(out.getValue1())) {
                std::lock_guard g(p.namesLock);
                p.playerSeat.reset();
            }
            p.removePlayer(out.getValue1());
        }
    }

    static void eliminated(P& p, Table& t) {
        if (auto list = FlashPanel::getArguments(t.m, N::ELIMINATED_PLAYER); !list.empty())
            p.processEliminated(list);
    }

    static void waitingForTournament(P& p, Table& t) {
        if (t.stateCode == C::WAITING_FOR_TOURNAMENT_START) p.queue(TO::getWaitingForTournamentStartMsg());
    }

    static void startTimer(P& p, Table& t) {
        if (const Argument* timer = arg(t.m, N::TIMER_VALUE); timer && timer->getCode1() == C::GAME_TIMER)
            p.queue(t.stateCode == C::TOURNAMENT_STARTED ? TO::getTournamentStartingMsg(v(timer->getValue1()))
                                                         : TM::getGameStartingMsg(v(timer->getValue1())));
    }

    static void disconnectionTimer(P& p, Table& t) {
        if (const Argument* timer = arg(t.m, N::PLAYER_TIMER_DISCONNECTED))
            p.queue(TM::getTimeExtensionMsg(v(timer->getValue1()), v(timer->getValue2())));
    }

    static void counts(P& p, Table& t) {
        const Argument* counts = arg(t.m, N::NUMBER_PLAYERS);
        if (!counts) return;
        // The three last values make this step send changes only: a watcher count of "5" that
        // arrives twice gives one command.
        if (counts->getCode1() == C::WATCHING && counts->getValue1() &&
            counts->getValue1() != p.lastNumWatching) {
            p.queue(TM::getSetNumWatchersMsg(v(counts->getValue1())));
            p.lastNumWatching = counts->getValue1();
        }
        if (counts->getCode2() == C::WAIT_LIST_LENGTH && counts->getValue2() &&
            counts->getValue2() != p.lastNumWaiting) {
            // If waitingListPlace has already told the place in this message, the same line is not
            // sent again. Otherwise a changed length also changes the player's own line, with the
            // place known from before.
            if (!t.waitingListShown && p.onWaitingList)
                p.queue(TM::getWaitlistUpdateMsg(v(p.waitingListPosition), v(counts->getValue2())));
            p.queue(TM::getSetNumWaitersMsg(v(counts->getValue2())));
            p.lastNumWaiting = counts->getValue2();
        }
        // Both numbers have to be there, but only a change in the number still playing sends the
        // pair.
        if (counts->getCode4() == C::REGISTERED && counts->getValue4() && counts->getCode3() == C::PLAYING &&
            counts->getValue3() && counts->getValue3() != p.lastNumPlaying) {
            p.queue(PokerCommandFormat::gameState(
                "tournamentStatus",
                {PokerCommandFormat::orNull(MovieTexts::TABLE_FIELDS, v(counts->getValue3())),
                 PokerCommandFormat::orNull(MovieTexts::TABLE_FIELDS, v(counts->getValue4()))}));
            p.lastNumPlaying = counts->getValue3();
        }
    }

    static void compPoints(P& p, Table& t) {
        if (const Argument* comp = arg(t.m, N::COMP_POINTS_EARNED))
            p.queue(
                TO::getSetCompPointsMsg(v(comp->getValue1()), v(comp->getValue2()), v(comp->getValue3())));
    }

    static void rank(P& p, Table& t) {
        if (const Argument* rank = arg(t.m, N::PLAYER_RANK))
            p.queue(PokerCommandFormat::gameState(
                "tournamentRank",
                {PokerCommandFormat::orEmpty(MovieTexts::TABLE_FIELDS, v(rank->getValue1()))}));
    }

    static void maxPlayers(P& p, Table& t) {
        if (const Argument* seats = arg(t.m, N::MAX_PLAYERS))
            p.maxPlayers = parseIntOr(seats->getValue1(), 10);
    }

    static void lastTable(P& p, Table& t) {
        // Handled once for each panel. The mark is set before the size is compared, so a first
        // notice that turns out to be no real final table is not looked at again.
        if (p.lastTable || !arg(t.m, N::LAST_TABLE)) return;
        p.lastTable = true;
        // Only a real final table, one that seats fewer than the tournament
        // registered.
        if (p.maxPlayers >= p.numRegistered) return;
        // Stays empty if there is no picture of its own or if it still has to be fetched; the
        // movie is told about the final table at once in either case.
        Text path;
        if (p.customFinalTableBackgroundFileName && p.customFinalTableBackgroundMD5) {
            const auto file = P::getFileForCustomBG(p.customFinalTableBackgroundFileName);
            // The file is used only if it matches the expected MD5 value; a missing or outdated
            // one goes on to the download instead.
            if (P::isCustomBGCurrent(file, p.customFinalTableBackgroundMD5)) {
                path = QDir::current().absoluteFilePath(QString::fromStdString(*file)).toStdString();
            } else if (P::canWriteCustomBG(file)) {
                // The download tells the movie again, with the picture, once it is
                // here.
                p.downloadBackground(*p.customFinalTableBackgroundFileName, *p.customFinalTableBackgroundMD5,
                                     true, true);
            }
        }
        p.queue(SM::getLastTableMsg(v(path)));
    }

    static void sitOutAfterGame(P& p, Table& t) {
        // A response without an EVENT means that the request was taken but the player still
        // finishes the hand; the change itself arrives as a SITTINGOUT event.
        if (t.function == F::CHANGE_STATUS && isResponse(t.m) && !arg(t.m, N::EVENT) &&
            has(arg(t.m, N::STATUS), 1, C::SITTINGOUT))
            p.queue(TM::getSetSitOutAfterGameMsg());
    }

    static void cancelled(P& p, Table& t) {
        if (!t.flags.cancelled) return;
        auto details = FlashPanel::getArguments(t.m, N::PLAYER_DETAILS);
        // Only the first row is used, for the seat and the balance after the cancellation. Without
        // rows the movie is still told, just without them.
        if (!details.empty()) {
            p.updateCashierBalance(details[0].getValue1(), details[0].getValue3());
            p.queue(TM::getGameCancelledMsg(v(details[0].getValue1()), v(details[0].getValue3())));
        } else {
            p.queue(TM::getGameCancelledMsg(std::nullopt, std::nullopt));
        }
        // The cancellation has to be recorded before the next step, handEnded, closes the record.
        if (t.record) t.record->gameCancelled();
    }

    static void handEnded(P& p, Table& t) {
        // Stands after the winners and the cancellation so that their entries are in the record
        // before it is closed here. The flag may come from the event, the state or a cancelled
        // hand.
        if (!t.flags.handEnded) return;
        p.queue(TM::getEndOfGameMsg());
        p.closeHandRecord();
    }

    static void handForHand(P& p, Table& t) {
        const Argument* hfh = arg(t.m, N::HAND_FOR_HAND_MODE);
        if (!hfh) return;
        const bool on = hfh->getCode1() == C::TRUE;
        // The server may repeat the mode in many messages; only a change is passed on.
        if (on == p.handForHandMode) return;
        p.handForHandMode = on;
        p.queue(TO::getHandForHandModeMsg(on));
    }

    static void breaks(P& p, Table& t) {
        // A break that is running goes before the announcement of the next one, so at most one of
        // the two commands is sent.
        if (const Argument* b = arg(t.m, N::BREAK_LENGTH))
            p.queue(TO::getBreakLengthMsg(v(b->getValue1())));
        else if (const Argument* next = arg(t.m, N::NEXT_BREAK))
            p.queue(TO::getNextBreakMsg(v(next->getValue1())));
    }

    static void tournamentOver(P& p, Table& t) {
        if (t.tournamentOver) p.queue(TO::getEndOfTournamentMsg());
    }

    static void morePlayers(P& p, Table& t) {
        if (t.flags.morePlayers) p.queue(TM::getMorePlayersNeededMsg());
    }

    static void rebuyAllowed(P& p, Table& t) {
        if (const Argument* rebuy = arg(t.m, N::REBUY_ALLOWED))
            p.queue(TO::getRebuyAllowedMsg(rebuy->getCode1() == C::TRUE, v(rebuy->getValue2()),
                                           v(rebuy->getValue3()), v(rebuy->getValue4())));
    }

    static void addonAllowed(P& p, Table& t) {
        if (const Argument* addon = arg(t.m, N::ADDON_ALLOWED))
            p.queue(TO::getAddonAllowedMsg(addon->getCode1() == C::TRUE, v(addon->getValue2()),
                                           v(addon->getValue3())));
    }

    static void pendingDeposit(P& p, Table& t) { p.checkPendingDeposit(t.m); }

    static void buyInOffer(P& p, Table& t) {
        // Only the answer to the player's own request to join is looked at, so the buy-in box does
        // not open again with each later message.
        if (!isResponse(t.m) || t.function != F::JOIN_GAME) return;
        const auto nick = p.client ? p.client->getNickName() : std::nullopt;
        for (const Argument& s : FlashPanel::getArguments(t.m, N::SEAT_RESERVED)) {
            if (nick && s.getValue2() == nick) {
                // The table was opened for the seat held: it is his until he sits or it is freed.
                p.reservedSeat = s.getValue1();
                p.reserved = true;
                p.queue(TM::getDisplayBuyInMsg(v(s.getValue1())));
                // Ends the table stage here, so seatOffer does not run for a table where a buy-in
                // has just been offered.
                t.stop = true;
                return;
            }
        }
    }

    static void seatOffer(P&, Table& t) {
        const Argument* seat = arg(t.m, N::SEAT);
        if (!seat || !seat->getValue1() || !isResponse(t.m) ||
            (t.function != F::UPDATE_PLAYER && t.function != F::JOIN_GAME))
            return;
        if (auto reservations = SeatReservationMgr::getInstance()) {
            // The reservation manager takes the offer as a message of its own, so the status
            // message goes to it under the function name SEAT_RESERVED.
            auto copy = std::make_shared<Message>(t.m);
            copy->getFunction()->setName(F::SEAT_RESERVED);
            reservations->queueSeatReservedMsg(copy);
        }
    }
};

// The map is built on the first call and is not changed afterwards. REBUY and ADDON share a
// handler, as do the two blinds INITIAL_BLIND and RETURN_BLIND; these handlers look at the event's
// code again to tell them apart.
const std::map<C, PokerStatus::EventHandler>& PokerStatus::eventHandlers() {
    static const std::map<C, EventHandler> handlers{
        {C::JOIN_GAME, &joinGame},
        {C::TRANSFER_IN, &transferIn},
        {C::TRANSFER_OUT, &transferOut},
        {C::SITTINGOUT, &sittingOut},
        {C::RETURNED, &returned},
        {C::RESERVE, &reserve},
        {C::UNRESERVE, &unreserve},
        {C::DEPOSIT, &deposit},
        {C::REBUY, &rebuyOrAddon},
        {C::ADDON, &rebuyOrAddon},
        {C::UPDATE_PLAYER, &updatePlayer},
        {C::LEAVE_GAME, &leaveGame},
        {C::ANTE, &ante},
        {C::BRING_IN, &bringIn},
        {C::SMALL_BLIND, &smallBlind},
        {C::BIG_BLIND, &bigBlind},
        {C::INITIAL_BLIND, &initialOrReturnBlind},
        {C::RETURN_BLIND, &initialOrReturnBlind},
        {C::JACKPOT_BET, &jackpotBet},
        {C::CHECK, &check},
        {C::BET, &bet},
        {C::CALL, &call},
        {C::RAISE, &raise},
        {C::COMPLETE, &complete},
        {C::ALL_IN, &allIn},
        {C::FOLD, &fold},
        {C::DRAW, &draw},
        {C::SHOW_CARDS, &showCards},
        {C::MUCK_CARDS, &muckCards},
        {C::RABBIT_HUNT, &rabbitHunt},
    };
    return handlers;
}

// Besides the movie, the steps depend on each other's order: turn comes before finances and
// currentPlayer, finances before roundFinished, waitingListPlace before counts, maxPlayers before
// lastTable, cancelled before handEnded, and buyInOffer before seatOffer. A new step that reads a
// field of Table belongs after the one that sets it.
const std::vector<PokerStatus::TableHandler>& PokerStatus::tableSteps() {
    // The order is the movie's: it takes the commands of one message in exactly
    // this order.
    static const std::vector<TableHandler> steps{
        &blindsOwing,    &prizePool,
        &endOfGameState, &tournamentFinished,
        &level,          &chatAllowed,
        &adminWatching,  &tournamentStarting,
        &newGame,        &highCard,
        &dealer,         &deadSmallBlind,
        &allBlinds,      &mainPot,
        &turn,           &finances,
        &drawsRemaining, &roundFinished,
        &seatsReserved,  &waitingListPlace,
        &tableFull,      &waitlistRefused,
        &cardsDealt,     &playerCards,
        &allInShowdown,  &communityCards,
        &winPercent,     &winners,
        &jackpotWinners, &currentPlayer,
        &jackpotBalance, &playersOut,
        &eliminated,     &waitingForTournament,
        &startTimer,     &disconnectionTimer,
        &counts,         &compPoints,
        &rank,           &maxPlayers,
        &lastTable,      &sitOutAfterGame,
        &cancelled,      &handEnded,
        &handForHand,    &breaks,
        &tournamentOver, &morePlayers,
        &rebuyAllowed,   &addonAllowed,
        &pendingDeposit, &buyInOffer,
        &seatOffer,
    };
    return steps;
}

// ---------------------------------------------------------------------------------------------
// The handler

void PokerFlashPanel::processStatus(const std::shared_ptr<Message>& mp) {
    const Message& m = *mp;
    // A message without this argument leaves the earlier value as it was.
    if (const Argument* money = arg(m, N::REAL_MONEY)) realMoney = money->getCode1() == C::TRUE;
    if (const Argument* name = arg(m, N::GAME_NAME)) setGameName(name, arg(m, N::TOURNAMENT_NAME));
    // The first status message goes to init, and neither stage runs from here. If the options
    // cannot be reached, the stars are not hidden.
    if (!initDone_) {
        std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
        auto lobbyOptions = options ? options->getLobbyOptions() : nullptr;
        init(mp, lobbyOptions && lobbyOptions->hideAllStars());
        return;
    }
    // One set of flags serves the whole message: it is filled below, changed by the event handler
    // and read by the table steps.
    Flags flags;
    // The movie learns of a new game from its own command (GAME_TYPE_CHANGE);
    // here only the name and the window title follow it.
    if (auto multi = val(arg(m, N::MULTI_GAME_TYPE), 1)) changeMultiGameType(v(multi));

    // A snapshot repeats cards that were dealt before it, so their presence must not be taken for
    // the end of a round; that is why roundEnd below gets the negation.
    const bool snapshot = m.getFunctionName() == F::UPDATE_PLAYER;
    const Argument* community = arg(m, N::COMMUNITY_CARDS);
    const Argument* cards = arg(m, N::PLAYER_CARDS);
    const auto currentCode = code(arg(m, N::CURRENT_STATE), 1);
    // Read before the turn step stores the new state; otherwise the comparisons below would not
    // see a change.
    const std::optional<C> lastCode = PokerStatus::lastState(*this);
    // The first case that fits decides, and the event handler can still change the result. The
    // showdown and draw cases need a change of state: going from FIRST_DRAW to SECOND_DRAW ends a
    // round, a second message in FIRST_DRAW does not.
    if (community) {
        flags.roundEnd = !snapshot;
        // In seven card stud the community cards do not go through the communityCards step,
        // although their arrival still finishes the round.
        flags.community = !GameTypeUtils::isSevenCardStud(state.currentGameType());
    } else if (cards && cards->getValue5()) {
        flags.roundEnd = !snapshot;
    } else if (currentCode == C::SHOWDOWN && lastCode != C::SHOWDOWN) {
        flags.roundEnd = !snapshot;
    } else if (currentCode && currentCode != lastCode &&
               (currentCode == C::FIRST_DRAW || currentCode == C::SECOND_DRAW ||
                currentCode == C::THIRD_DRAW)) {
        flags.roundEnd = !snapshot;
    }
    if (const Argument* seats = arg(m, N::MAX_PLAYERS)) maxPlayers = parseIntOr(seats->getValue1(), 10);
    // Only the first number of registered players above zero is kept. The lastTable step compares
    // it with the seats, and later messages do not change it.
    if (const Argument* counts = arg(m, N::NUMBER_PLAYERS);
        counts && counts->getCode4() == C::REGISTERED && counts->getValue4() && numRegistered == 0)
        numRegistered = parseIntOr(counts->getValue4(), 0);
    // Only a seated player gets a record of the new hand. It has to be opened before the two
    // stages, because each of them takes its copy of handHistory when it starts.
    if (m.getFunctionName() == F::START_GAME && getPlayerSeat()) {
        resetPlayers();
        if (const Argument* balances = arg(m, N::PLAYER_BALANCE)) parsePlayerBalances(*balances);
        openHandRecord(m);
    }
    if (const Argument* event = arg(m, N::EVENT)) {
        // The own leave ends the message: the table is being closed.
        if (event->getCode1() == C::LEAVE_GAME && isOwnSeat(event->getValue2())) {
            // After leaving, the table stage must not run, as its steps would go on queueing
            // commands for a table that is being closed.
            leaveTable();
            return;
        }
        // The event goes first, because the table steps read the flags and the record that its
        // handler leaves behind.
        statusEvent(m, *event, flags);
    }
    statusTable(mp, flags);
}

void PokerFlashPanel::statusEvent(const Message& m, const Argument& e, Flags& flags) {
    const auto kind = e.getCode1();
    const auto& handlers = PokerStatus::eventHandlers();
    // An event without a code is treated like an unknown one, which also keeps an empty optional
    // from being read.
    const auto handler = kind ? handlers.find(*kind) : handlers.end();
    if (handler == handlers.end()) {
        LogMgr::writeToLog(
            "Unknown event from server : Code 1 = " + std::string(kind ? getValue(*kind) : "null") +
            ", Value 1 = " + e.getValue1().value_or("null"));
        // Leaves only the event stage. processStatus goes on with statusTable, so the rest of the
        // message still counts.
        return;
    }
    // The values are matched to the members of Event by position, so the two have to be changed
    // together. The own-seat test is made here, before a handler can change the player's seat.
    PokerStatus::Event context{m,
                               e,
                               flags,
                               e.getValue2(),
                               isOwnSeat(e.getValue2()),
                               isResponse(m),
                               val(arg(m, N::ACCOLADE), 2),
                               handHistory};
    handler->second(*this, context);
}

void PokerFlashPanel::statusTable(const std::shared_ptr<Message>& mp, Flags& flags) {
    const Message& m = *mp;
    const Argument* current = arg(m, N::CURRENT_STATE);
    // Filled by position as well; the fields not named here start as false for each message.
    PokerStatus::Table context{m, flags, m.getFunctionName(), current, code(current, 1), handHistory};
    for (const auto step : PokerStatus::tableSteps()) {
        step(*this, context);
        // The check follows the step, so the step that sets stop still finishes its own work.
        if (context.stop) return;
    }
}

void PokerFlashPanel::handEndingRules(const Message& m, const Argument& e, Flags& flags) {
    // The flags are assigned and not only raised, so earlier values of cancelled, morePlayers and
    // handEnded are lost; roundEnd is only ever set to true here.
    flags.cancelled = e.getCode3() == C::GAME_CANCELLED;
    if (flags.cancelled) {
        currentPlayerPosition.reset();
        flags.roundEnd = true;
    }
    flags.morePlayers = e.getCode4() == C::MORE_PLAYERS_REQUIRED;
    if (has(arg(m, N::CURRENT_STATE), 1, C::END_OF_GAME)) {
        flags.handEnded = flags.roundEnd = true;
        currentPlayerPosition.reset();
    } else {
        // A cancelled hand is over too. GAME_CANCELLED without END_OF_GAME therefore sets
        // cancelled, roundEnd and handEnded; if neither is present, handEnded becomes false and
        // roundEnd keeps its value.
        flags.handEnded = flags.cancelled;
    }
}

void PokerFlashPanel::refreshMyGames() {
    if (auto actions = PokerStatus::lobbyActions(*this)) actions->refreshMyGames();
}

// Decides whether the CURRENT_PLAYER of a message may move the turn. The tests depend on their
// order, and a message that none of them settles is accepted. Nothing is changed here; the turn
// step stores the result.
bool PokerFlashPanel::processCurrentPlayer(const Message& m) const {
    const Argument* e = arg(m, N::EVENT);
    const auto kind = code(e, 1);
    const Text cp = val(arg(m, N::CURRENT_PLAYER), 1);
    const auto f = m.getFunctionName();
    if (f == F::JOIN_GAME && !isResponse(m)) return false;
    // Moving money or holding a seat does not change whose turn it is.
    if (kind == C::DEPOSIT || kind == C::WITHDRAW || kind == C::RESERVE || kind == C::UNRESERVE) return false;
    // A leave matters only if the player who left was to act. With the turn at seat 3, the leave
    // of seat 5 is turned down, while that of seat 3 passes and lets the turn move on.
    if (kind == C::LEAVE_GAME && (!currentPlayerPosition || val(e, 2) != currentPlayerPosition)) return false;
    // For the answer to the player's own change of status, a missing event or his return on his
    // own turn is accepted at once. Other events in such an answer go on to the tests below, like
    // those of any other message.
    if (f == F::CHANGE_STATUS && isResponse(m)) {
        if (!e) return true;
        if (kind == C::RETURNED && isOwnSeat(cp)) return true;
    } else if (!e) {
        return true;
    }
    std::optional<C> last;
    {
        std::lock_guard g(namesLock);
        last = currentStateCode;
    }
    // Has to stand before the next test: during the antes, a player sitting out may move the turn
    // even if it was not his.
    if (kind == C::SITTINGOUT && last == C::ANTES) return true;
    if (kind == C::SITTINGOUT && (!currentPlayerPosition || val(e, 2) != currentPlayerPosition)) return false;
    // Reached only when the return was not accepted above, so another player's return leaves the
    // turn alone.
    if (kind == C::RETURNED) return false;
    return true;
}

void PokerFlashPanel::processAllBlinds(const Message& m, const Argument& blinds) {
    // One argument holds the antes and both blinds together. They are told in the order antes,
    // small blind, big blind, as if each had come as an event of its own.
    auto record = handHistory;
    if (record) record->setCurrentRound("BLINDS");
    auto sb = split(blinds.getValue1(), ",");
    auto bb = split(blinds.getValue2(), ",");
    const Text antes = blinds.getValue3();
    auto pots = split(blinds.getValue4(), ",");
    if (antes && !antes->empty()) {
        queue(TM::getGameAnteMsg(v(antes)));
        if (record)
            for (const auto& entry : split(antes, "|")) {
                // Entries are separated by "|" and their fields by commas; the first field is the
                // seat and the third the amount. "1,500,5|4,300,5" records an ante of 5 for seats
                // 1 and 4, and an entry with fewer than three fields is left out of the record.
                auto fields = split(entry, ",");
                if (fields.size() >= 3) record->ante(fields[0], fields[2]);
            }
        Decimal total = CurrencyUtils::ZERO;
        // Tells a real total from one where no entry could be read; in the second case the pot of
        // the message is used. Entries "10", "x" and "5" give 15, as the middle one is passed
        // over.
        bool any = false;
        if (!pots.empty()) {
            queue(TM::getCurrentPotUpdateMsg(pots));
            for (const auto& p : pots) {
                if (!p) continue;
                try {
                    total = CurrencyUtils::add(total, CurrencyUtils::create(*p));
                    any = true;
                } catch (const std::exception&) {
                    // An entry that is no amount is left out of the total.
                }
            }
        }
        // Without pot entries the table's own pot is the last value.
        const Argument* bet = arg(m, N::CURRENT_BET);
        const Argument* pot = arg(m, N::CURRENT_POT);
        if (bet && pot) {
            const Text last = any ? Text(total.toString()) : val(pot, 1);
            queue(TM::getCurrentFinancesMsg(v(val(bet, 1)), v(val(pot, 2)), v(last)));
        }
        // Closes the ante round before the blinds are told, with an empty rake.
        queue(TM::getGameRoundFinishedMsg(std::string_view("")));
    }
    if (sb.size() >= 5) {
        // The fields are seat, balance, amount and a mark for all in. An empty balance means that
        // nobody posts the small blind, so only the dead blind is shown and nothing is recorded.
        if (!sb[1] || sb[1]->empty()) {
            queue(TM::getDeadSmallBlindMsg(v(sb[0])));
        } else if (sb[3] == "true") {
            // The amount is given twice, because the list has no separate value for the last
            // argument, which the single events fill from value 5.
            queue(TM::getGamePlayerAllInMsg(v(sb[0]), v(sb[1]), v(sb[2]), v(sb[2]), false));
            if (record) record->allIn(sb[0], sb[2]);
        } else {
            queue(TM::getGameSmallBlindMsg(v(sb[0]), v(sb[1]), v(sb[2]), v(sb[2])));
            if (record) record->smallBlind(sb[0], sb[2]);
        }
    }
    // There is no dead big blind: without a seat or a balance it is left out altogether.
    if (bb.size() >= 5 && bb[0] && bb[1]) {
        if (bb[3] == "true") {
            queue(TM::getGamePlayerAllInMsg(v(bb[0]), v(bb[1]), v(bb[2]), v(bb[2]), false));
            if (record) record->allIn(bb[0], bb[2]);
        } else {
            queue(TM::getGameBigBlindMsg(v(bb[0]), v(bb[1]), v(bb[2]), v(bb[2])));
            if (record) record->bigBlind(bb[0], bb[2]);
        }
    }
}

void PokerFlashPanel::processWinners(const Message& m) {
    auto record = handHistory;
    for (const Argument& w : FlashPanel::getArguments(m, N::WINNER)) {
        // Marks the share in a split pot: "h" for the high hand, "l" for the low hand and "n" for
        // any other pot. A returned bet also gets "n" and is told apart by the separate flag
        // below.
        const std::string letter = w.getCode7() == C::HI_POT ? "h" : w.getCode7() == C::LO_POT ? "l" : "n";
        const bool returned = w.getCode7() == C::RETURNED;
        queue(CM::getGamePlayersWinMsg(v(w.getValue1()), v(w.getValue2()), v(w.getValue3()), v(w.getValue4()),
                                       v(w.getValue5()), v(w.getValue6()), returned,
                                       std::string_view(letter)));
        auto seats = split(w.getValue2(), "|");
        // The balances are guarded on their own, so a failure there is logged and the winners are
        // still recorded.
        try {
            updateCashierBalance(seats, split(w.getValue3(), "|"));
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
        if (!record) continue;
        auto shares = split(w.getValue4(), "|");
        auto hands = split(w.getValue5(), "|");
        // Seats, shares and hands are parallel lists, and the seats set the length. With seats
        // "2|5" and the single share "40", seat 2 gets 40 and seat 5 is recorded without a share.
        for (size_t i = 0; i < seats.size(); ++i) {
            try {
                const Text description =
                    i < hands.size() ? CM::buildHandDescription(v(hands[i])) : std::nullopt;
                record->addWinner(seats[i], i < shares.size() ? shares[i] : std::nullopt, w.getValue1(),
                                  letter, description, returned);
            } catch (const std::exception&) {
                // The try block is inside the loop, so one bad entry is logged and the winners
                // after it are still recorded.
                LogMgr::writeToLog("Unable to parse winner list at item " + std::to_string(i));
            }
        }
    }
}

void PokerFlashPanel::processEliminated(const std::vector<Argument>& list) {
    const auto own = client ? client->getNickName() : std::nullopt;
    for (const Argument& entry : list) {
        // Nickname, place and prize all have to be there; an entry that lacks one is passed over
        // without a command.
        if (!entry.getValue1() || !entry.getValue2() || !entry.getValue3()) continue;
        std::optional<Decimal> prize;
        try {
            prize = CurrencyUtils::create(*entry.getValue3());
        } catch (const std::exception&) {
            // A prize that is no amount skips the whole entry, including the player's own notice
            // at the end of the loop.
            continue;
        }
        // The line is free text: the whole of it takes the stand-in for "%" below.
        const std::string nick = *entry.getValue1();
        // Only places that win money get a chat line; a prize of zero is not announced.
        if (prize && *prize > CurrencyUtils::ZERO) {
            const int place = parseIntOr(entry.getValue2(), 0);
            std::string suffix = "th";
            // Numbers ending in 5 to 20 keep "th", which covers 11, 12 and 13. So 11 gives "11th"
            // and 112 gives "112th", while 21 gives "21st" and 103 gives "103rd".
            if (place % 100 < 5 || place % 100 > 20) {
                if (place % 10 == 1) suffix = "st";
                if (place % 10 == 2) suffix = "nd";
                if (place % 10 == 3) suffix = "rd";
            }
            std::string text = LanguageMgr::text("00401");
            text = StringUtils::replaceAll(text, std::string_view(LanguageConstants::PARAM_NICKNAME),
                                           std::string_view(nick));
            text = StringUtils::replaceAll(text, std::string_view(LanguageConstants::PARAM_POSITION),
                                           std::string_view(std::to_string(place) + suffix));
            text = StringUtils::replaceAll(text, std::string_view(LanguageConstants::PARAM_AMOUNT),
                                           std::string_view("$" + prize->toString()));
            // movieText is applied to the finished line, after the nickname has been filled in,
            // because the "%" signs around it mark where the text begins and ends.
            queue("game state stateChat ,%" + movieText(text) + "%");
            if (place <= 3 && own && entry.getValue1() == own)
                queue(std::string(PokerCommandFormat::SYSTEM_STATE)
                          .append("tournamentWinner ")
                          .append(std::to_string(place))
                          .append(",")
                          .append(PokerCommandFormat::orNull(MovieTexts::TABLE_FIELDS, *entry.getValue1()))
                          .append(",$")
                          .append(prize->toString()));
        }
        // Stands outside the prize test, so the player gets this notice of his own elimination
        // with or without a prize, and after the prize line if there is one.
        if (own && entry.getValue1() == own) {
            const std::string text = StringUtils::replaceAll(
                LanguageMgr::text("00402"), std::string_view(LanguageConstants::PARAM_MINUTES),
                std::string_view("2"));
            queue("game state stateChat ,%" + movieText(text) + "%");
        }
    }
}

}  // namespace gaming::client
