// Лабораторная работа №7: двоичное дерево в скобочной форме.
// Читает дерево из одной строки стандартного ввода и пишет имена узлов
// в симметричном порядке, затем для каждого листа путь от корня к нему.
// Ни одна процедура не рекурсивна: каждая идёт по своему стеку TStack,
// передвигая курсор дерева cur. Строки в кодировке Windows-1251:
//   g++ -std=c++20 -fexec-charset=CP1251 teaching_listing.cpp
#include <iostream>
#include <string>

// Узел дерева.
struct ptree {
  std::string name;
  ptree* left = nullptr;   // nullptr: ссылка ещё не прочитана
  ptree* right = nullptr;
};

// Пустое поддерево "()": ссылка, которая не ведёт ни к какому узлу.
ptree* const EmptyLink = reinterpret_cast<ptree*>(~static_cast<unsigned long>(0));
// Метка пройденного узла: первый символ имени (код 0).
const char VisitedMark = '\0';

// Ячейка стека.
struct pcell {
  ptree* item;
  pcell* next;
};

// Стек ссылок на узлы.
class TStack {
 public:
  pcell* top = nullptr;
  void Push(ptree* p) { top = new pcell{p, top}; }
  ptree* Pop() {
    pcell* cell = top;
    ptree* p = cell->item;
    top = cell->next;
    delete cell;
    return p;
  }
  bool NotEmpty() const { return top != nullptr; }
};

// Дерево: корень и курсор cur, узел, с которым работает текущий шаг.
class Ttree {
 public:
  ptree* root;
  ptree* cur;
  explicit Ttree(const std::string& name) { root = cur = new ptree{name}; }
  void AddLeft(const std::string& name) { cur->left = new ptree{name}; cur = cur->left; }
  void AddRight(const std::string& name) { cur->right = new ptree{name}; cur = cur->right; }
  bool HasLeft() const { return cur->left != nullptr; }
  bool LeftVisited() const { return cur->left->name[0] == VisitedMark; }
  bool RightVisited() const { return cur->right->name[0] == VisitedMark; }
  void MarkVisited() { cur->name.insert(0, 1, VisitedMark); }
};

const std::string EmptyToken(1, '\0');  // лексема "()"
const std::string EndToken(1, '\1');    // конец текста

void ShowMessage(const std::string& text) { std::cerr << text << '\n'; }

// Вырезает из S лексему, начиная с позиции pos (считая с 1), и сдвигает pos.
void GetToken(const std::string& S, std::size_t& pos, std::string& token) {
  token = "";
  if (S.length() <= pos) {  // последний символ лексему не начинает
    token = EndToken;
    return;
  }
  if (S[pos - 1] == '(' && S[pos] == ')') {
    pos += 2;
    token = EmptyToken;
    return;
  }
  pos++;  // пропускаем "(" узла
  while (true) {
    char c = S[pos - 1];
    if (c == '(') break;
    if (c != ')') token += c;  // ")" отбрасываем
    if (pos == S.length()) break;
    pos++;
  }
}

// Читает дерево из S. На вершине стека узел, чью первую нерешённую ссылку
// (левую, потом правую) решит следующая лексема.
void BuildTree(Ttree*& tree, const std::string& S) {
  tree = nullptr;
  if (S.empty()) {
    ShowMessage("Введите дерево!!!");
    return;
  }
  if (S[0] != '(') {
    ShowMessage("Дерево должно начинаться с «(».");
    return;
  }
  std::size_t pos = 1;
  std::string token;
  GetToken(S, pos, token);
  if (token.empty()) {
    ShowMessage("Не указано имя корня.");
    return;
  }
  if (token == EmptyToken) {
    ShowMessage("Дерево пустое.");
    return;
  }
  if (token == EndToken) {
    ShowMessage("Дерево введено не полностью.");
    return;
  }
  Ttree* built = new Ttree(token);
  TStack stack;
  stack.Push(built->cur);
  while (stack.NotEmpty()) {
    do {
      GetToken(S, pos, token);
    } while (token.empty());  // пустую лексему пропускаем
    if (token == EndToken) {
      ShowMessage("Дерево введено не полностью.");
      return;
    }
    built->cur = stack.Pop();
    // Левая ссылка уже решена: лексема решает правую.
    if (built->HasLeft()) {
      if (token == EmptyToken) {
        built->cur->right = EmptyLink;
      } else {
        built->AddRight(token);
        stack.Push(built->cur);
      }
    } else {  // узел ждёт в стеке своей правой ссылки
      stack.Push(built->cur);
      if (token == EmptyToken) {
        built->cur->left = EmptyLink;
      } else {
        built->AddLeft(token);
        stack.Push(built->cur);
      }
    }
  }
  tree = built;
}

// Имена узлов в симметричном порядке: левое поддерево, узел, правое.
void ListInOrder(Ttree* tree) {
  if (tree == nullptr || tree->root == nullptr) return;
  TStack stack;
  tree->cur = tree->root;
  stack.Push(tree->cur);
  bool just_reached = true;  // cur только что достигнут
  while (stack.NotEmpty()) {
    if (just_reached && tree->cur->left != EmptyLink) {
      tree->cur = tree->cur->left;
      stack.Push(tree->cur);
    } else {
      tree->cur = stack.Pop();
      std::cout << tree->cur->name << '\n';
      just_reached = tree->cur->right != EmptyLink;
      if (just_reached) {
        tree->cur = tree->cur->right;
        stack.Push(tree->cur);
      }
    }
  }
}

// Возврат из leaving к его родителю node: снимает с node метку, чтобы
// родитель вошёл в него ещё раз, и отрезает от пути " -> " и имя leaving.
void CutPath(std::string& path, ptree* node, ptree* leaving) {
  if (node->name[0] == VisitedMark) node->name.erase(0, 1);
  if (leaving != node) {
    std::size_t length = leaving->name.length();
    if (leaving->name[0] == VisitedMark) length--;
    path.erase(path.length() - 4 - length);
  }
}

// Для каждого листа слева направо путь от корня: имена через " -> ".
// Где обход уже был, помнят метки в именах узлов.
void ListPaths(Ttree* tree) {
  if (tree == nullptr || tree->root == nullptr) return;
  TStack stack;
  tree->cur = tree->root;
  stack.Push(tree->cur);
  std::string path = tree->cur->name;
  while (stack.NotEmpty()) {
    ptree* cur = tree->cur;
    ptree* next = nullptr;  // непомеченный ребёнок
    if (cur->left != EmptyLink && !tree->LeftVisited()) {
      next = cur->left;
    } else if (cur->right != EmptyLink && !tree->RightVisited()) {
      next = cur->right;
    }
    if (next != nullptr) {
      stack.Push(cur);
      tree->cur = next;
      path = path + " -> " + next->name;
      tree->MarkVisited();
    } else {
      if (cur->left == EmptyLink && cur->right == EmptyLink) {
        std::cout << path << '\n';  // cur — лист
      }
      tree->cur = stack.Pop();
      CutPath(path, tree->cur, cur);
    }
  }
}

int main() {
  std::string S;
  std::getline(std::cin, S);
  Ttree* tree = nullptr;
  BuildTree(tree, S);
  ListInOrder(tree);
  ListPaths(tree);
  return tree != nullptr ? 0 : 1;
}
